// Magnitude spectrum of 512 samples for the spectrum analyser: Hann window, radix-2 FFT,
// 256 magnitudes (bin k is k × rate / 512 Hz). Scale: a full-scale sine centred on a bin
// reads 1.0 there, the 0 … 1 range the analyser's reference profile is measured in.
#pragma once
#include <array>
#include <complex>

namespace korvex::audio {

class Fft512 {
public:
    static constexpr int kSize = 512;
    static constexpr int kBins = kSize / 2;

    Fft512();
    // in: kSize samples (a mono mix); out: kBins magnitudes.
    void magnitudes(const float* in, float* out);

private:
    std::array<float, kSize> window_{};
    std::array<std::complex<float>, kSize / 2> twiddle_{};
    std::array<unsigned short, kSize> bitReverse_{};
    std::array<std::complex<float>, kSize> work_{};
    float scale_ = 1.0f;
};

} // namespace korvex::audio
