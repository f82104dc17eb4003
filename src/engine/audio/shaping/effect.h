// A sound effect run on a channel's float samples. Effects keep their own state per
// channel and rate and re-prepare themselves when either changes. Not thread-safe on its
// own: EffectChain serialises processing and parameter changes.
#pragma once
#include "engine/audio/audio_types.h"
#include "engine/audio/shaping/effect_params.h"

#include <memory>

namespace korvex::audio {

// Effects with per-channel state shape at most this many channels; the rest pass unchanged.
constexpr int kMaxEffectChannels = 8;

class Effect {
public:
    virtual ~Effect() = default;
    virtual EffectType type() const = 0;
    // kOk, kErrorIllType (a record of another effect) or kErrorIllParam (out of range).
    virtual Error setParameters(const EffectParams& params) = 0;
    // Fills the record of this effect; for the equalizer the record's band chooses the band.
    virtual Error getParameters(EffectParams& params) const = 0;
    // Works in place on interleaved samples; never clips.
    virtual void process(float* samples, int frames, int channels, int rate) = 0;
    // Forgets what is held in delay lines and filters (a seek or a new item).
    virtual void reset() = 0;
};

// A built-in effect of the given type with its default parameters; nullptr for Plugin.
std::unique_ptr<Effect> createEffect(EffectType type);

} // namespace korvex::audio
