// ShapedStreamPlayer: the stream player with floating-point processing and the sound-shaping
// chain on every channel it opens (the equalizer, effects and DSP plug-in work on it
// through ShapingPlayer).
#pragma once
#include "engine/stream_player.h"
#include "engine/equalizer/shaping_player.h"

#include <functional>
#include <memory>

namespace korvex {

class ShapedStreamPlayer : public StreamPlayer, public ShapingPlayer {
    Q_OBJECT
public:
    explicit ShapedStreamPlayer(QObject* parent = nullptr);

    int status() const override { return StreamPlayer::status(); }
    void reset() override { StreamPlayer::reset(); }
    void freeChannel() override { StreamPlayer::freeChannel(); }
    std::shared_ptr<audio::EffectChain> channelEffects() override;
    void setChannelPan(float pan) override;

    // Floating-point samples: on when the extra channel flags are the float flag. Switching
    // suspends and resumes the current item.
    bool floatProcessing() const;
    void setFloatProcessing(bool on);

    // Run after every open, once the channel has its chain (the equalizer's applyToChannel).
    std::function<void()> afterOpen;

protected:
    void channelOpened() override;

private:
    std::shared_ptr<audio::EffectChain> chain_;
};

} // namespace korvex
