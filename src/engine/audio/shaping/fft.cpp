/*
 * The constructor precomputes the window, the twiddle factors and the bit-reversal order once.
 * magnitudes() then writes the windowed input into work_ in bit-reversed order, runs the in-place
 * butterfly stages and scales the first kBins magnitudes. work_ is a member, so one instance must
 * not be used by two threads at once.
 */
#include "engine/audio/shaping/fft.h"

#include <cmath>
#include <numbers>

namespace korvex::audio {

Fft512::Fft512() {
    double windowSum = 0.0;
    for (int n = 0; n < kSize; ++n) {
        const double w = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * n / (kSize - 1)));
        window_[static_cast<size_t>(n)] = static_cast<float>(w);
        windowSum += w;
    }
    // |X| of a sine of amplitude A on a bin is A × sum(w) / 2.
    scale_ = static_cast<float>(2.0 / windowSum);
    for (int k = 0; k < kSize / 2; ++k)
        twiddle_[static_cast<size_t>(k)] = std::polar(1.0f, static_cast<float>(-2.0 * std::numbers::pi * k / kSize));
    int bits = 0;
    // Finds log2 of kSize, which is 9 for 512, then reverses that many bits of each index: index 1
    // maps to 256 and index 3 to 384.
    while ((1 << bits) < kSize)
        ++bits;
    for (int i = 0; i < kSize; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                r |= 1 << (bits - 1 - b);
        bitReverse_[static_cast<size_t>(i)] = static_cast<unsigned short>(r);
    }
}

void Fft512::magnitudes(const float* in, float* out) {
    for (int i = 0; i < kSize; ++i) {
        const size_t j = bitReverse_[static_cast<size_t>(i)];
        work_[j] = {in[i] * window_[static_cast<size_t>(i)], 0.0f};
    }
    for (int len = 2; len <= kSize; len <<= 1) {
        const int half = len / 2;
        // In a stage of length len, twiddle index k × step equals exp(-2πik / len). At len 2 only
        // entry 0 is used; at len 512 all 256 entries are.
        const int step = kSize / len;
        for (int start = 0; start < kSize; start += len) {
            for (int k = 0; k < half; ++k) {
                const std::complex<float> w = twiddle_[static_cast<size_t>(k * step)];
                std::complex<float>& a = work_[static_cast<size_t>(start + k)];
                std::complex<float>& b = work_[static_cast<size_t>(start + k + half)];
                // Written out: std::complex's operator* checks for NaN/inf on every call.
                const float tr = b.real() * w.real() - b.imag() * w.imag();
                const float ti = b.real() * w.imag() + b.imag() * w.real();
                const std::complex<float> t(tr, ti);
                b = a - t;
                a = a + t;
            }
        }
    }
    // sqrt of the squares: std::abs goes through hypot, several times slower.
    for (int k = 0; k < kBins; ++k) {
        const std::complex<float> v = work_[static_cast<size_t>(k)];
        out[k] = std::sqrt(v.real() * v.real() + v.imag() * v.imag()) * scale_;
    }
}

} // namespace korvex::audio
