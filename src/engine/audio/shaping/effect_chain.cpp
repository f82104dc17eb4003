/*
 * Keeps one channel's effects in a vector sorted for processing and gives them handles that are
 * unique across the process. add() takes a handle first and then inserts under mutex_. Every other
 * public method takes mutex_ and then looks the handle up through find(), so edits from one thread
 * and process() on another never overlap. Built-in effects come from createEffect(), and effects
 * made elsewhere go straight to the unique_ptr overload.
 */
#include "engine/audio/shaping/effect_chain.h"

#include "engine/audio/shaping/echo.h"
#include "engine/audio/shaping/flanger.h"
#include "engine/audio/shaping/peak_eq.h"
#include "engine/audio/shaping/reverb.h"

#include <algorithm>
#include <atomic>

namespace korvex::audio {

namespace {
std::atomic<Handle> nextHandle{1};

// The counter is shared by every chain, so a handle from one chain never matches an entry of
// another, and fetch_add keeps concurrent adds from getting the same value.
Handle newHandle() {
    Handle h = nextHandle.fetch_add(1);
    if (h == 0) // wrapped after four billion effects: 0 stays "none"
        h = nextHandle.fetch_add(1);
    return h;
}
} // namespace

std::unique_ptr<Effect> createEffect(EffectType type) {
    switch (type) {
    case EffectType::PeakEq:
        return std::make_unique<PeakEq>();
    case EffectType::Echo:
        return std::make_unique<Echo>();
    case EffectType::Flanger:
        return std::make_unique<Flanger>();
    case EffectType::Reverb:
        return std::make_unique<Reverb>();
    case EffectType::Plugin:
        break;
    }
    // Plugin and any value outside the switch give nullptr, which add() turns into handle 0.
    return nullptr;
}

Handle EffectChain::add(EffectType type, int priority) {
    return add(createEffect(type), priority);
}

Handle EffectChain::add(std::unique_ptr<Effect> effect, int priority) {
    if (!effect)
        return 0;
    const Handle h = newHandle();
    std::lock_guard lock(mutex_);
    // Inserts before the first entry of lower priority. With priorities 5, 3, 3, a new 3 goes to
    // the end and a new 4 goes between the 5 and the first 3.
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.priority < priority; });
    entries_.insert(at, Entry{h, priority, std::move(effect)});
    return h;
}

bool EffectChain::remove(Handle fx) {
    std::unique_ptr<Effect> gone; // destroyed after the lock is released
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& e) { return e.handle == fx; });
        if (it == entries_.end())
            return false;
        // Once the effect is moved out, its destructor runs outside the lock, so process() waiting
        // on the audio thread is not held up by it.
        gone = std::move(it->effect);
        entries_.erase(it);
    }
    return true;
}

// Takes no lock: every caller already holds mutex_.
Effect* EffectChain::find(Handle fx) const {
    for (const Entry& e : entries_)
        if (e.handle == fx)
            return e.effect.get();
    return nullptr;
}

bool EffectChain::contains(Handle fx) const {
    std::lock_guard lock(mutex_);
    // Handle 0 is what add() returns on failure, so it is never reported as present.
    return fx != 0 && find(fx) != nullptr;
}

int EffectChain::size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

Error EffectChain::setParameters(Handle fx, const EffectParams& params) {
    std::lock_guard lock(mutex_);
    Effect* e = find(fx);
    return e ? e->setParameters(params) : kErrorHandle;
}

Error EffectChain::getParameters(Handle fx, EffectParams& params) const {
    std::lock_guard lock(mutex_);
    const Effect* e = find(fx);
    return e ? e->getParameters(params) : kErrorHandle;
}

bool EffectChain::withEffect(Handle fx, const std::function<void(Effect&)>& fn) {
    std::lock_guard lock(mutex_);
    Effect* e = find(fx);
    if (!e)
        return false;
    // fn runs while mutex_ is held, so a call from fn back into this chain would block on the same
    // non-recursive mutex.
    fn(*e);
    return true;
}

void EffectChain::process(float* samples, int frames, int channels, int rate) {
    std::lock_guard lock(mutex_);
    for (Entry& e : entries_)
        e.effect->process(samples, frames, channels, rate);
}

void EffectChain::reset() {
    std::lock_guard lock(mutex_);
    for (Entry& e : entries_)
        e.effect->reset();
}

} // namespace korvex::audio
