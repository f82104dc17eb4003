// What the equalizer, the effects and the DSP host need of the stream player: its state,
// its reset, the effect chain of the channel it has open, and the channel's balance.
// ShapedStreamPlayer implements this over the audio layer (the chain runs as the channel's DSP
// callback); tests implement it by running audio through the chain directly.
#pragma once
#include "engine/audio/shaping/effect_chain.h"

#include <memory>

namespace korvex {

class ShapingPlayer {
public:
    virtual ~ShapingPlayer() = default;
    // -1 nothing open, 0 stopped, 1 playing, 2 paused.
    virtual int status() const = 0;
    // The player's Reset (clears its state and closes the channel).
    virtual void reset() = 0;
    // Closes the channel only.
    virtual void freeChannel() = 0;
    // The effects of the open channel; nullptr when no channel is open. A new channel has
    // a new, empty chain.
    virtual std::shared_ptr<audio::EffectChain> channelEffects() = 0;
    // Balance of the open channel, -1 (left) … 1 (right).
    virtual void setChannelPan(float pan) = 0;
};

} // namespace korvex
