// ShapedStreamPlayer: the stream player with floating-point processing and the sound-shaping
// chain on every channel it opens (the equalizer, effects and DSP plug-in work on it
// through ShapingPlayer).
#pragma once
#include "engine/stream_player.h"
#include "engine/equalizer/shaping_player.h"
#include "engine/audio/shaping/loudness_gain.h"

#include <functional>
#include <memory>

namespace korvex::audio {
class RadioLeveller;
}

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

    // Loudness. Each opened file gets a gain stage ahead of the equalizer with the factor its
    // ReplayGain values and the settings give; a stream gets the slow leveller when it is on.
    // `gainLookup` gives a file's values (its tags, else the library's analysis), on the UI
    // thread at the open; empty: no values.
    std::function<audio::GainInfo(const QString& name)> gainLookup;
    void setNormalizeSettings(const audio::NormalizeSettings& settings);
    audio::NormalizeSettings normalizeSettings() const { return normalize_; }
    // Whether the queue plays the next item's album in order (the automatic mode's choice);
    // set before the open, kept until changed.
    void setAlbumInOrder(bool inOrder);
    void setLevellerEnabled(bool on);
    bool levellerEnabled() const { return leveller_; }
    // What the open item got: its values and the factor now applied (1 without a stage).
    audio::GainInfo itemGain() const { return itemGain_; }
    double itemFactor() const;

protected:
    void channelOpened() override;

private:
    void applyItemFactor();

    std::shared_ptr<audio::EffectChain> chain_;
    audio::NormalizeSettings normalize_;
    bool albumInOrder_ = false;
    bool leveller_ = false;
    audio::GainInfo itemGain_;
    std::shared_ptr<audio::GainStage> gain_;                 // the open file's, or null
    std::shared_ptr<audio::RadioLeveller> radioLeveller_;    // the open stream's, or null
    float lastFactor_ = 1.0f; // the previous item's, where the next item's glide starts
};

} // namespace korvex
