/*
 * Computes RBJ peaking biquad coefficients and runs a bank of such bands over interleaved float
 * blocks. setParameters and prepare keep each band's coefficients and active flag current through
 * updateBand. process gathers the active bands each block and runs them in series, through a
 * two-lane vector path when every band covers both channels of a stereo item and a per-channel
 * loop otherwise. The filter state is one flat vector indexed by band and channel, and a change of
 * channel count or rate rebuilds it zeroed.
 */
#include "engine/audio/shaping/peak_eq.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvex::audio {

BiquadCoefficients peakingCoefficients(double center, double gainDb, double bandwidthOctaves,
                                       double q, double rate) {
    // a is the square root of the linear peak gain: +6 dB gives about 1.41, so the centre is
    // lifted by a² ≈ 2.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi * center / rate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    double alpha;
    // Bandwidth in octaves takes precedence; q is read only when the bandwidth is exactly 0.
    if (bandwidthOctaves != 0.0)
        alpha = sn * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * w0 / sn);
    else
        alpha = sn / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    BiquadCoefficients c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * cs / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    // b1 and a1 come out equal, which the stereo path relies on to drop one multiply.
    c.a1 = -2.0 * cs / a0;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

Error PeakEq::setParameters(const EffectParams& params) {
    const auto* p = std::get_if<PeakEqParams>(&params);
    if (!p)
        return kErrorIllType;
    if (!isValid(*p))
        return kErrorIllParam;
    // New bands are appended, and because the state is laid out band by band, growing it leaves
    // the older bands' history at the same offsets.
    if (p->band >= bandCount()) {
        bands_.resize(static_cast<size_t>(p->band) + 1);
        state_.resize(bands_.size() * static_cast<size_t>(channels_) * 2, 0.0);
    }
    Band& b = bands_[static_cast<size_t>(p->band)];
    const bool wasActive = b.active;
    b.params = *p;
    b.defined = true;
    updateBand(b);
    // A band coming back from bypass starts from silence instead of stale history.
    if (b.active && !wasActive && channels_ > 0)
        std::fill_n(state_.begin() + p->band * channels_ * 2, channels_ * 2, 0.0);
    return kOk;
}

Error PeakEq::getParameters(EffectParams& params) const {
    auto* p = std::get_if<PeakEqParams>(&params);
    if (!p)
        return kErrorIllType;
    if (p->band < 0 || p->band >= bandCount() || !bands_[static_cast<size_t>(p->band)].defined)
        return kErrorIllParam;
    *p = bands_[static_cast<size_t>(p->band)].params;
    return kOk;
}

void PeakEq::updateBand(Band& b) const {
    b.active = false;
    // A band at 0 dB, an undefined one, or one set before any rate is known stays inactive and is
    // skipped in process.
    if (!b.defined || b.params.gain == 0.0f || rate_ <= 0)
        return;
    // At 44.1 kHz a centre of 22050 Hz or above leaves the band inactive, since w0 would reach pi.
    if (b.params.center >= rate_ / 2.0f)
        return;
    b.c = peakingCoefficients(b.params.center, b.params.gain, b.params.bandwidth, b.params.q,
                              rate_);
    b.active = true;
}

void PeakEq::prepare(int channels, int rate) {
    channels_ = channels;
    rate_ = rate;
    // All history is zeroed, because the offsets depend on the channel count.
    state_.assign(bands_.size() * static_cast<size_t>(channels) * 2, 0.0);
    for (Band& b : bands_)
        updateBand(b);
}

void PeakEq::reset() {
    std::fill(state_.begin(), state_.end(), 0.0);
}

namespace {

// Transposed direct form II; the state is kept in double so the low bands stay clean.
inline double runBiquad(const BiquadCoefficients& c, double* s, double x) {
    // One sample through one band: s holds that band's two state values for one channel and is
    // updated in place.
    const double y = c.b0 * x + s[0];
    s[0] = c.b1 * x - c.a1 * y + s[1];
    s[1] = c.b2 * x - c.a2 * y;
    return y;
}

// Left and right run side by side in one two-lane vector. A peaking biquad has b1 == a1,
// which saves a multiply: s1 = a1 (x - y) + s2.
using Lanes = double __attribute__((vector_size(16)));

// Templated on the band type because the active-band record is a type local to process.
template <typename ActiveBand>
void processStereo(float* samples, int frames, const ActiveBand* act, int n) {
    struct Coef {
        Lanes b0, a1, b2, a2;
    };
    Coef c[kMaxBands];
    Lanes s1[kMaxBands], s2[kMaxBands];
    for (int k = 0; k < n; ++k) {
        const BiquadCoefficients& q = act[k].c;
        c[k] = {Lanes{q.b0, q.b0}, Lanes{q.a1, q.a1}, Lanes{q.b2, q.b2}, Lanes{q.a2, q.a2}};
        // With two channels a band's state is left s[0], s[1], then right s[2], s[3].
        s1[k] = Lanes{act[k].s[0], act[k].s[2]};
        s2[k] = Lanes{act[k].s[1], act[k].s[3]};
    }
    for (int f = 0; f < frames; ++f) {
        Lanes x = {samples[2 * f], samples[2 * f + 1]};
        for (int k = 0; k < n; ++k) {
            const Lanes y = c[k].b0 * x + s1[k];
            s1[k] = c[k].a1 * (x - y) + s2[k];
            s2[k] = c[k].b2 * x - c[k].a2 * y;
            x = y;
        }
        samples[2 * f] = static_cast<float>(x[0]);
        samples[2 * f + 1] = static_cast<float>(x[1]);
    }
    for (int k = 0; k < n; ++k) {
        act[k].s[0] = s1[k][0];
        act[k].s[2] = s1[k][1];
        act[k].s[1] = s2[k][0];
        act[k].s[3] = s2[k][1];
    }
}

} // namespace

void PeakEq::process(float* samples, int frames, int channels, int rate) {
    if (channels <= 0 || rate <= 0 || frames <= 0)
        return;
    if (channels != channels_ || rate != rate_)
        prepare(channels, rate);

    // An equalizer whose bands are all at 0 dB (the usual case) costs nothing per block.
    const bool any = std::any_of(bands_.begin(), bands_.end(),
                                 [channels](const Band& b) { return b.active && b.params.channel < channels; });
    if (!any)
        return;

    // The active bands, gathered once per block so the inner loop has no branches.
    struct Active {
        BiquadCoefficients c;
        double* s;
        int channel;
    };
    // At most kMaxBands bands run per block; further active bands in index order are left out of
    // it.
    Active act[kMaxBands];
    int n = 0;
    bool allChannels = true;
    for (size_t i = 0; i < bands_.size() && n < kMaxBands; ++i) {
        const Band& b = bands_[i];
        if (!b.active)
            continue;
        if (b.params.channel >= channels)
            continue; // a band for a channel this item lacks
        // s points at the band's state for channel 0; channel ch uses s + ch * 2.
        act[n++] = {b.c, &state_[i * static_cast<size_t>(channels) * 2], b.params.channel};
        // A negative channel means the band applies to every channel.
        allChannels = allChannels && b.params.channel < 0;
    }
    if (n == 0)
        return;

    // The vector path needs every band on both channels, since it runs each band on both lanes at
    // once.
    if (channels == 2 && allChannels) {
        processStereo(samples, frames, act, n);
        return;
    }

    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
        for (int ch = 0; ch < channels; ++ch) {
            double x = frame[ch];
            for (int k = 0; k < n; ++k) {
                if (act[k].channel >= 0 && act[k].channel != ch)
                    continue;
                x = runBiquad(act[k].c, act[k].s + ch * 2, x);
            }
            frame[ch] = static_cast<float>(x);
        }
    }
}

} // namespace korvex::audio
