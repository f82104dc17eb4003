/*
 * Builds per-channel comb and all-pass delay lines scaled from 44.1 kHz lengths and runs each
 * channel's samples through them in place. prepare sizes the lines for the channel count and rate,
 * updateGains derives each comb's feedback and damping from the parameters and the line lengths,
 * and process adds the diffused comb sum to the input. Only the first kMaxEffectChannels channels
 * are processed; the rest pass through unscaled.
 */
#include "engine/audio/shaping/reverb.h"

#include <algorithm>
#include <cmath>

namespace korvex::audio {

namespace {
// Loop lengths at 44.1 kHz (mutually prime, 25 … 31 ms), the right side 23 samples longer.
constexpr int kCombLength[Reverb::kCombs] = {1116, 1188, 1277, 1356};
constexpr int kAllPassLength[Reverb::kAllPasses] = {556, 441};
constexpr int kStereoSpread = 23;
constexpr float kAllPassGain = 0.5f;
// Scales the sum of the combs so that at a 0 dB mix and a one-second time the tail of a
// click carries about as much energy as the click itself.
constexpr float kWetScale = 0.2f;
} // namespace

Error Reverb::setParameters(const EffectParams& params) {
    const Error e = takeParams(params, params_);
    if (e == kOk)
        updateGains();
    return e;
}

Error Reverb::getParameters(EffectParams& params) const {
    return giveParams(params_, params);
}

void Reverb::updateGains() {
    inGain_ = std::pow(10.0f, params_.inGain / 20.0f);
    // A mix of -96 dB or less mutes the tail entirely.
    wetGain_ = params_.reverbMix <= -96.0f ? 0.0f : std::pow(10.0f, params_.reverbMix / 20.0f);
    // Before prepare no lines exist, so only the gains are set; prepare calls this again.
    if (rate_ <= 0)
        return;
    const double rt = params_.reverbTime / 1000.0;
    const double rtHigh = rt * params_.highFreqRtRatio;
    for (ChannelState& cs : state_) {
        for (Comb& c : cs.combs) {
            const double loop = static_cast<double>(c.line.buf.size()) / rate_;
            // Gain per pass for a 60 dB decay in rt seconds.
            const double g = std::pow(10.0, -3.0 * loop / rt);
            const double gHigh = std::pow(10.0, -3.0 * loop / rtHigh);
            // A one-pole low-pass y = (1-d)x + d*y passes (1-d)/(1+d) at half the rate:
            // choose d so high frequencies lose gHigh/g more per pass.
            const double r = std::clamp(gHigh / g, 0.0, 1.0);
            c.feedback = static_cast<float>(g);
            c.damp = static_cast<float>((1.0 - r) / (1.0 + r));
        }
    }
}

void Reverb::prepare(int channels, int rate) {
    channels_ = channels;
    rate_ = rate;
    const int n = std::min(channels, kMaxEffectChannels);
    state_.assign(static_cast<size_t>(n), ChannelState{});
    const double scale = rate / 44100.0;
    for (int ch = 0; ch < n; ++ch) {
        // Odd channels get the longer right-side lengths.
        const int spread = (ch & 1) ? kStereoSpread : 0;
        ChannelState& cs = state_[static_cast<size_t>(ch)];
        for (int i = 0; i < kCombs; ++i)
            cs.combs[static_cast<size_t>(i)].line.buf.assign(
                static_cast<size_t>(std::max(1.0, std::round((kCombLength[i] + spread) * scale))), 0.0f);
        for (int i = 0; i < kAllPasses; ++i)
            cs.allPasses[static_cast<size_t>(i)].buf.assign(
                static_cast<size_t>(std::max(1.0, std::round((kAllPassLength[i] + spread) * scale))), 0.0f);
    }
    // Feedback depends on the new line lengths, so the gains follow the resize.
    updateGains();
}

void Reverb::reset() {
    for (ChannelState& cs : state_) {
        for (Comb& c : cs.combs) {
            std::fill(c.line.buf.begin(), c.line.buf.end(), 0.0f);
            c.store = 0.0f;
        }
        for (Line& a : cs.allPasses)
            std::fill(a.buf.begin(), a.buf.end(), 0.0f);
    }
}

void Reverb::process(float* samples, int frames, int channels, int rate) {
    if (channels <= 0 || rate <= 0 || frames <= 0)
        return;
    if (channels != channels_ || rate != rate_)
        prepare(channels, rate);
    const int n = std::min(channels, kMaxEffectChannels);
    for (int ch = 0; ch < n; ++ch) {
        ChannelState& cs = state_[static_cast<size_t>(ch)];
        for (int f = 0; f < frames; ++f) {
            float& sample = samples[static_cast<ptrdiff_t>(f) * channels + ch];
            const float in = sample * inGain_;
            float acc = 0.0f;
            for (Comb& c : cs.combs) {
                float& slot = c.line.buf[static_cast<size_t>(c.line.pos)];
                const float out = slot;
                // The low-pass filters what leaves the line before it is fed back, which shortens
                // the high-frequency tail.
                c.store = out * (1.0f - c.damp) + c.store * c.damp;
                slot = in + c.store * c.feedback;
                if (++c.line.pos == static_cast<int>(c.line.buf.size()))
                    c.line.pos = 0;
                acc += out;
            }
            for (Line& a : cs.allPasses) {
                float& slot = a.buf[static_cast<size_t>(a.pos)];
                const float buffered = slot;
                slot = acc + buffered * kAllPassGain;
                // Feed-forward and feedback at gain 0.5 make a Schroeder all-pass, which smears
                // the comb output while keeping its magnitude response flat.
                acc = buffered - acc * kAllPassGain;
                if (++a.pos == static_cast<int>(a.buf.size()))
                    a.pos = 0;
            }
            // The dry part also carries inGain_, so the input gain scales dry and wet alike.
            sample = in + wetGain_ * kWetScale * acc;
        }
    }
}

} // namespace korvex::audio
