// Loudness normalisation of played items: the choice of a gain from ReplayGain values and the
// user's settings, and the gain stage that applies it to a channel's float samples ahead of the
// equalizer. A change of gain glides over a few milliseconds so it never clicks. No Qt.
#pragma once
#include <atomic>
#include <cmath>

namespace korvex::audio {

// The ReplayGain 2.0 reference: gains bring a file to this loudness.
constexpr double kReplayGainReferenceLufs = -18.0;

enum class NormalizeMode { Off = 0, Track = 1, Album = 2, Automatic = 3 };

// ReplayGain values of one item; NaN where a value is unknown. Gains are in dB towards the
// ReplayGain 2.0 reference (-18 LUFS), peaks linear (1.0 = full scale).
struct GainInfo {
    double trackGainDb = NAN;
    double trackPeak = NAN;
    double albumGainDb = NAN;
    double albumPeak = NAN;
    bool hasTrack() const { return !std::isnan(trackGainDb); }
    bool hasAlbum() const { return !std::isnan(albumGainDb); }
    bool any() const { return hasTrack() || hasAlbum(); }
};

struct NormalizeSettings {
    NormalizeMode mode = NormalizeMode::Off;
    double targetLufs = -18.0;  // where gains bring items; the tags' reference is -18
    double preampDb = 0.0;      // added to every item that has a gain
    bool preventClipping = true; // never raise a peak above full scale
};

// The linear factor for an item. `albumInOrder`: the queue plays the item's album in order
// (decides Automatic). Track mode falls back to the album's gain and Album mode to the track's;
// an item without any gain plays unchanged.
double normalizeFactor(const GainInfo& gain, const NormalizeSettings& settings, bool albumInOrder);

// The gain stage of one channel. setFactor from any thread; process on the audio thread.
class GainStage {
public:
    explicit GainStage(float initialFactor = 1.0f) 
        : target_(initialFactor), current_(initialFactor), glideTarget_(initialFactor) {}
    void setFactor(float factor) { target_.store(factor, std::memory_order_relaxed); }
    float factor() const { return target_.load(std::memory_order_relaxed); }
    void process(float* samples, int frames, int channels, int rate);

    static constexpr double kGlideSeconds = 0.03;

private:
    std::atomic<float> target_;
    float current_;
    float step_ = 0;       // per frame, while gliding
    int glideLeft_ = 0;    // frames until current_ reaches glideTarget_
    float glideTarget_ = 1.0f;
};

} // namespace korvex::audio
