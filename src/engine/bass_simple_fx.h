// TBassSimpleFX: the stream player with floating-point processing and the sound-shaping
// chain on every channel it opens (the equalizer, effects and DSP plug-in work on it
// through ShapingPlayer).
#pragma once
#include "engine/bass_simple.h"
#include "engine/equalizer/shaping_player.h"

#include <functional>
#include <memory>

namespace korvex {

class TBassSimpleFX : public TBassSimple, public ShapingPlayer {
    Q_OBJECT
public:
    explicit TBassSimpleFX(QObject* parent = nullptr);

    int Status() const override { return TBassSimple::Status(); }
    void Reset() override { TBassSimple::Reset(); }
    void FreeStream() override { TBassSimple::FreeStream(); }
    std::shared_ptr<audio::EffectChain> channelEffects() override;
    void setChannelPan(float pan) override;

    // Floating-point samples: on when the extra channel flags are the float flag. Switching
    // suspends and resumes the current item.
    bool FloatDSP() const;
    void SetFloatDSP(bool on);

    // Run after every open, once the channel has its chain (the equalizer's ApplyToChannel).
    std::function<void()> afterOpen;

protected:
    void channelOpened() override;

private:
    std::shared_ptr<audio::EffectChain> chain_;
};

} // namespace korvex
