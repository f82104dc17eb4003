/*
 * Echo keeps one circular delay line per channel, all sharing one write position. Each frame reads
 * the delayed samples first, then writes input plus feedback into the lines and mixes dry and wet
 * into the output. process re-prepares, clearing the lines, whenever the channel count or rate
 * changes, and reads the current parameters at the start of each call.
 */
#include "engine/audio/shaping/echo.h"

#include <algorithm>
#include <cmath>

namespace korvex::audio {

Error Echo::setParameters(const EffectParams& params) {
    return takeParams(params, params_);
}

Error Echo::getParameters(EffectParams& params) const {
    return giveParams(params_, params);
}

void Echo::prepare(int channels, int rate) {
    channels_ = channels;
    rate_ = rate;
    // Room for the longest delay the record allows, so delay changes never reallocate.
    length_ = static_cast<int>(std::ceil(2.0 * rate)) + 1;
    lines_.assign(static_cast<size_t>(std::min(channels, kMaxEffectChannels)), std::vector<float>(static_cast<size_t>(length_), 0.0f));
    pos_ = 0;
}

void Echo::reset() {
    for (auto& l : lines_)
        std::fill(l.begin(), l.end(), 0.0f);
}

void Echo::process(float* samples, int frames, int channels, int rate) {
    if (channels <= 0 || rate <= 0 || frames <= 0)
        return;
    if (channels != channels_ || rate != rate_)
        prepare(channels, rate);
    const float wet = params_.wetDryMix / 100.0f;
    const float dry = 1.0f - wet;
    const float fb = params_.feedback / 100.0f;
    // Channel 0 and every even channel take the left delay, odd channels the right one.
    const int dl = std::clamp(static_cast<int>(std::lround(params_.leftDelay * rate / 1000.0)), 1, length_ - 1);
    const int dr = std::clamp(static_cast<int>(std::lround(params_.rightDelay * rate / 1000.0)), 1, length_ - 1);
    const bool swap = params_.panDelay && channels >= 2;

    // Channels beyond kMaxEffectChannels have no line and pass through unchanged.
    const int n = std::min(channels, kMaxEffectChannels);
    float delayed[kMaxEffectChannels];
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
        int rl = pos_ - dl, rr = pos_ - dr;
        if (rl < 0)
            rl += length_;
        if (rr < 0)
            rr += length_;
        // Every delayed value is read before any line is written, so a pan-delay partner always
        // sees the older sample.
        for (int ch = 0; ch < n; ++ch)
            delayed[ch] = lines_[static_cast<size_t>(ch)][static_cast<size_t>((ch & 1) ? rr : rl)];
        for (int ch = 0; ch < n; ++ch) {
            const float in = frame[ch];
            // With pan delay each repeat comes back on the partner channel.
            const int partner = swap && (ch ^ 1) < n ? (ch ^ 1) : ch;
            // Example with wetDryMix 50 and feedback 40: the output is 0.5 times input plus 0.5
            // times delayed, and the line stores input plus 0.4 times the partner's delayed
            // sample.
            lines_[static_cast<size_t>(ch)][static_cast<size_t>(pos_)] = in + fb * delayed[partner];
            frame[ch] = dry * in + wet * delayed[ch];
        }
        if (++pos_ == length_)
            pos_ = 0;
    }
}

} // namespace korvex::audio
