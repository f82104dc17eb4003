/*
 * Runs a flanger on each channel. Every channel has its own circular delay line, and one shared
 * oscillator sweeps the read delay between 0 and twice the set delay, with odd channels reading at
 * a phase offset from even ones. process() rebuilds the lines through prepare() whenever the
 * channel count or rate changes, then reads, writes and mixes frame by frame.
 */
#include "engine/audio/shaping/flanger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvex::audio {

Error Flanger::setParameters(const EffectParams& params) {
    return takeParams(params, params_);
}

Error Flanger::getParameters(EffectParams& params) const {
    return giveParams(params_, params);
}

void Flanger::prepare(int channels, int rate) {
    channels_ = channels;
    rate_ = rate;
    // The sweep reaches twice the longest delay (4 ms) plus room for interpolation.
    length_ = static_cast<int>(std::ceil(rate * 0.008)) + 4;
    // Channels past kMaxEffectChannels get no line and pass through unchanged.
    lines_.assign(static_cast<size_t>(std::min(channels, kMaxEffectChannels)),
                  std::vector<float>(static_cast<size_t>(length_), 0.0f));
    pos_ = 0;
    phase_ = 0.0;
}

void Flanger::reset() {
    for (auto& l : lines_)
        std::fill(l.begin(), l.end(), 0.0f);
    phase_ = 0.0;
}

namespace {

// One sine cycle, read with linear interpolation: a sin() per frame would cost more than
// the rest of the flanger.
constexpr int kTable = 2048;
struct SineTable {
    float v[kTable + 1];
    SineTable() {
        for (int i = 0; i <= kTable; ++i)
            v[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTable));
    }
};
const SineTable sineTable;

// phase in [0, 1).
double oscillator(int waveform, double phase) {
    if (waveform == 0)
        return 4.0 * std::abs(phase - 0.5) - 1.0;
    const double at = phase * kTable;
    // Phase is below 1, so i is at most 2047 and i + 1 stays inside the 2049-entry table.
    const int i = static_cast<int>(at);
    const double frac = at - i;
    return sineTable.v[i] + (sineTable.v[i + 1] - sineTable.v[i]) * frac;
}

} // namespace

void Flanger::process(float* samples, int frames, int channels, int rate) {
    if (channels <= 0 || rate <= 0 || frames <= 0)
        return;
    if (channels != channels_ || rate != rate_)
        prepare(channels, rate);
    const float wet = params_.wetDryMix / 100.0f;
    const float dry = 1.0f - wet;
    const float fb = params_.feedback / 100.0f;
    const double base = params_.delay * rate / 1000.0;
    const double depth = params_.depth / 100.0;
    const double step = params_.frequency / rate;
    static constexpr double kPhaseOffset[5] = {-0.5, -0.25, 0.0, 0.25, 0.5};
    // The offsets are in cycles, so settings 0 and 4 put the right sweep half a cycle from the
    // left one.
    const double offset = kPhaseOffset[std::clamp(params_.phase, 0, 4)];
    const int n = std::min(channels, kMaxEffectChannels);

    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
        double d[2];
        for (int side = 0; side < 2; ++side) {
            double ph = phase_ + (side ? offset : 0.0);
            if (ph < 0.0)
                ph += 1.0;
            else if (ph >= 1.0)
                ph -= 1.0;
            // At 48 kHz a 2 ms delay is a base of 96 samples, swept from 0 to 192 at full depth.
            // The clamp keeps it at least 1 sample and inside the line.
            d[side] = std::clamp(base * (1.0 + depth * oscillator(params_.waveform, ph)), 1.0,
                                 static_cast<double>(length_ - 2));
        }
        for (int ch = 0; ch < n; ++ch) {
            std::vector<float>& line = lines_[static_cast<size_t>(ch)];
            // Even channels follow the first sweep and odd channels the second, so channels 0 and
            // 1 act as left and right.
            double rp = pos_ - d[ch & 1];
            if (rp < 0)
                rp += length_;
            const int i0 = static_cast<int>(rp);
            const int i1 = i0 + 1 == length_ ? 0 : i0 + 1;
            const float frac = static_cast<float>(rp - i0);
            const float delayed = line[static_cast<size_t>(i0)] * (1.0f - frac) +
                                  line[static_cast<size_t>(i1)] * frac;
            const float in = frame[ch];
            // The line stores the input with the delayed signal fed back into it, while the output
            // mixes the dry input and the delayed signal by wetDryMix.
            line[static_cast<size_t>(pos_)] = in + fb * delayed;
            frame[ch] = dry * in + wet * delayed;
        }
        if (++pos_ == length_)
            pos_ = 0;
        phase_ += step;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
    }
}

} // namespace korvex::audio
