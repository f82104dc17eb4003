/*
 * Measures each block's momentary loudness with libebur128, keeps a frame-weighted window of
 * recent blocks, and moves a dB gain towards the target minus the window's mean loudness at a
 * limited rate, ramping it across the block. The meter and the window are rebuilt only when the
 * channel count or rate changes. gainDb_ carries the gain from block to block and can be read from
 * other threads.
 */
#include "engine/audio/shaping/radio_leveller.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace korvex::audio {

struct RadioLeveller::Meter {
    ebur128_state* st = nullptr;
    ~Meter() {
        if (st)
            ebur128_destroy(&st);
    }
};

RadioLeveller::RadioLeveller() = default;
RadioLeveller::~RadioLeveller() = default;

void RadioLeveller::prepare(int channels, int rate) {
    // Rebuilding only on a layout change keeps the window's history across blocks.
    if (meter_ && channels == channels_ && rate == rate_)
        return;
    meter_ = std::make_unique<Meter>();
    meter_->st = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), EBUR128_MODE_M);
    window_.clear();
    windowFrames_ = 0;
    channels_ = channels;
    rate_ = rate;
}

void RadioLeveller::process(float* samples, int frames, int channels, int rate) {
    if (frames <= 0 || channels <= 0 || rate <= 0)
        return;
    prepare(channels, rate);
    const double from = gainDb_.load(std::memory_order_relaxed);
    double wanted = 0.0;
    bool hold = false;
    if (enabled_.load(std::memory_order_relaxed)) {
        double momentary = -HUGE_VAL;
        // If the meter is missing or rejects the frames, momentary stays at minus infinity and the
        // block counts as silent, holding the gain.
        if (meter_->st &&
            ebur128_add_frames_float(meter_->st, samples, static_cast<std::size_t>(frames)) == EBUR128_SUCCESS)
            ebur128_loudness_momentary(meter_->st, &momentary);
        const bool silent = !std::isfinite(momentary) || momentary < kSilenceLufs;
        // Loudness is stored as linear energy so the window can be averaged: -23 LUFS becomes
        // 10^-2.3.
        window_.push_back({silent ? -1.0 : std::pow(10.0, momentary / 10.0), frames});
        windowFrames_ += frames;
        // The oldest blocks go while the rest still spans 3 s, for example 144000 frames at 48
        // kHz.
        while (windowFrames_ - window_.front().frames >= kWindowSeconds * rate) {
            windowFrames_ -= window_.front().frames;
            window_.pop_front();
        }
        double energy = 0;
        long long counted = 0;
        for (const Moment& m : window_)
            if (m.energy >= 0) {
                energy += m.energy * m.frames;
                counted += m.frames;
            }
        // Silence now, or nothing but silence in the window: keep the gain where it is.
        if (silent || counted == 0)
            hold = true;
        else
            wanted = std::clamp(target_.load(std::memory_order_relaxed) - 10.0 * std::log10(energy / counted),
                                -kMaxCutDb, kMaxBoostDb);
    }
    double to = from;
    if (!hold) {
        // At 48 kHz a 1024-frame block may move by 3 × 1024 / 48000 ≈ 0.064 dB.
        const double maxMove = kMaxDbPerSecond * frames / rate;
        to = from + std::clamp(wanted - from, -maxMove, maxMove);
    }
    gainDb_.store(to, std::memory_order_relaxed);
    if (from == 0.0 && to == 0.0)
        return;
    // The gain moves linearly in dB across the block, so there is no step between blocks.
    const double a = std::pow(10.0, from / 20.0);
    // The ratio is applied before each frame, so the last frame gets exactly the new gain.
    const double ratio = std::pow(10.0, (to - from) / 20.0 / frames);
    double g = a;
    for (int i = 0; i < frames; ++i) {
        g *= ratio;
        float* frame = samples + static_cast<std::ptrdiff_t>(i) * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] = static_cast<float>(frame[c] * g);
    }
}

} // namespace korvex::audio
