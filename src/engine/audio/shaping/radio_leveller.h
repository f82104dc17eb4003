// The slow leveller of live streams: follows the stream's short-term loudness (EBU R128: the
// momentary loudness averaged over the last 3 s) towards a target with gain moves of at most a
// few dB per second. Moments below a silence gate count neither way, so a pause between
// programmes neither pumps the gain up nor, as it leaves the window, makes the next programme
// seem quieter than it is. Runs on
// the audio thread of one channel; settings may change from any thread.
#pragma once
#include <atomic>
#include <deque>
#include <memory>

namespace korvex::audio {

class RadioLeveller {
public:
    RadioLeveller();
    ~RadioLeveller();
    RadioLeveller(const RadioLeveller&) = delete;
    RadioLeveller& operator=(const RadioLeveller&) = delete;

    void setTargetLufs(double lufs) { target_.store(lufs, std::memory_order_relaxed); }
    void setEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    // Works in place. While disabled the gain glides back to 0 dB at the same slow rate.
    void process(float* samples, int frames, int channels, int rate);
    double gainDb() const { return gainDb_.load(std::memory_order_relaxed); }

    static constexpr double kMaxDbPerSecond = 3.0;
    static constexpr double kMaxBoostDb = 12.0;
    static constexpr double kMaxCutDb = 18.0;
    // Below this momentary loudness the stream counts as silent and the gain holds.
    static constexpr double kSilenceLufs = -50.0;
    static constexpr double kWindowSeconds = 3.0;

private:
    void prepare(int channels, int rate);

    std::atomic<double> target_{-18.0};
    std::atomic<bool> enabled_{true};
    std::atomic<double> gainDb_{0.0};
    struct Meter;
    std::unique_ptr<Meter> meter_;
    int channels_ = 0;
    int rate_ = 0;
    struct Moment {
        double energy;
        int frames;
    };
    std::deque<Moment> window_; // the last 3 s of blocks, silent ones with energy < 0
    long long windowFrames_ = 0;
};

} // namespace korvex::audio
