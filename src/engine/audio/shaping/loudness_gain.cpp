/*
 * Turns ReplayGain data and the normalize settings into a linear factor, and applies a gain to
 * interleaved blocks with a linear glide whenever the target changes.
 */
#include "engine/audio/shaping/loudness_gain.h"

#include <algorithm>

namespace korvex::audio {

// Album gain is used in Album mode, or in Automatic mode when albumInOrder is set. Either choice
// falls back to the other kind when its data is missing.
double normalizeFactor(const GainInfo& gain, const NormalizeSettings& settings, bool albumInOrder) {
    if (settings.mode == NormalizeMode::Off || !gain.any())
        return 1.0;
    bool album = settings.mode == NormalizeMode::Album ||
                 (settings.mode == NormalizeMode::Automatic && albumInOrder);
    if (album && !gain.hasAlbum())
        album = false;
    if (!album && !gain.hasTrack())
        album = true;
    const double gainDb = album ? gain.albumGainDb : gain.trackGainDb;
    const double peak = album ? gain.albumPeak : gain.trackPeak;
    // With targetLufs equal to the reference and no preamp, a track gain of -6 dB gives 10^(-6/20)
    // ≈ 0.501.
    const double db = gainDb + (settings.targetLufs - kReplayGainReferenceLufs) + settings.preampDb;
    double factor = std::pow(10.0, db / 20.0);
    if (settings.preventClipping && !std::isnan(peak) && peak > 0)
        factor = std::min(factor, 1.0 / peak);
    return factor;
}

void GainStage::process(float* samples, int frames, int channels, int rate) {
    const float target = target_.load(std::memory_order_relaxed);
    // A new target restarts the glide from the current gain, even in the middle of a glide.
    // glideLeft_ carries the glide across blocks.
    if (target != glideTarget_) {
        glideTarget_ = target;
        glideLeft_ = std::max(1, static_cast<int>(kGlideSeconds * std::max(rate, 1)));
        step_ = (target - current_) / static_cast<float>(glideLeft_);
    }
    int i = 0;
    for (; i < frames && glideLeft_ > 0; ++i, --glideLeft_) {
        current_ += step_;
        // The last step snaps to the target so rounding in the added steps leaves no residue.
        if (glideLeft_ == 1)
            current_ = glideTarget_;
        float* frame = samples + static_cast<std::ptrdiff_t>(i) * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] *= current_;
    }
    // Once the gain has settled at exactly 1, the rest of the block is left untouched.
    if (i >= frames || current_ == 1.0f)
        return;
    const float g = current_;
    float* p = samples + static_cast<std::ptrdiff_t>(i) * channels;
    float* end = samples + static_cast<std::ptrdiff_t>(frames) * channels;
    for (; p < end; ++p)
        *p *= g;
}

} // namespace korvex::audio
