// Generated test signals and level measurements for the sound-shaping tests.
#pragma once
#include <cmath>
#include <numbers>
#include <vector>

namespace korvex::test {

// Interleaved sine on every channel.
inline std::vector<float> sine(double hz, double amplitude, int frames, int channels = 2,
                               int rate = 44100) {
    std::vector<float> v(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v[static_cast<size_t>(f) * channels + c] =
                static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * f / rate));
    return v;
}

// RMS of one channel over frames [from, to).
inline double rms(const std::vector<float>& v, int channels, int channel, int from, int to) {
    double sum = 0.0;
    for (int f = from; f < to; ++f) {
        const double x = v[static_cast<size_t>(f) * channels + channel];
        sum += x * x;
    }
    return std::sqrt(sum / std::max(1, to - from));
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

} // namespace korvex::test
