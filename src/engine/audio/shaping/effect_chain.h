// The effects of one channel, run by priority (higher first; equal priorities in the order
// they were added). The engine's per-channel DSP hook calls process() on its audio thread;
// the player changes effects and parameters from the UI thread. One lock serialises both,
// held only for a block's processing or a parameter copy.
#pragma once
#include "engine/audio/shaping/effect.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korvex::audio {

class EffectChain {
public:
    EffectChain() = default;
    EffectChain(const EffectChain&) = delete;
    EffectChain& operator=(const EffectChain&) = delete;

    // Adds a built-in effect; returns its handle, 0 when the type is not a built-in one.
    // Handles are unique in the process, so a handle of another channel is never valid here.
    Handle add(EffectType type, int priority);
    Handle add(std::unique_ptr<Effect> effect, int priority);
    bool remove(Handle fx);
    bool contains(Handle fx) const;
    int size() const;

    // kOk, kErrorHandle (not in this chain) or the effect's own refusal.
    Error setParameters(Handle fx, const EffectParams& params);
    Error getParameters(Handle fx, EffectParams& params) const;
    // Runs fn on the effect under the chain's lock (for effects with their own controls);
    // false when the handle is not in this chain.
    bool withEffect(Handle fx, const std::function<void(Effect&)>& fn);

    void process(float* samples, int frames, int channels, int rate);
    void reset();

private:
    struct Entry {
        Handle handle;
        int priority;
        std::unique_ptr<Effect> effect;
    };
    Effect* find(Handle fx) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_; // in processing order
};

} // namespace korvex::audio
