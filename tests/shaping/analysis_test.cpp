// FFT data and peak levels of what a channel plays.
#include "signal_util.h"

#include "engine/audio/shaping/fft.h"
#include "engine/audio/shaping/spectrum_tap.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvex::audio;
using korvex::test::sine;

namespace {
int peakBin(const float* bins) { return static_cast<int>(std::max_element(bins, bins + 256) - bins); }
} // namespace

TEST(FftTest, SinesPeakAtTheirBinWithTheAnalyserScale) {
    struct Case {
        double hz;
        int bin;
        double amplitude;
    } cases[] = {
        {1000.0, 12, 1.0},                    // 1000 / 86.13 Hz per bin = 11.6
        {44100.0 / 512 * 40, 40, 0.5},        // exactly on bin 40
        {10000.0, 116, 0.25},
    };
    Fft512 fft;
    for (const Case& c : cases) {
        const auto s = sine(c.hz, c.amplitude, 512, 1);
        float bins[256];
        fft.magnitudes(s.data(), bins);
        EXPECT_NEAR(peakBin(bins), c.bin, 1) << c.hz;
        // On a bin the magnitude reads the amplitude; between bins the window loses < 1.5 dB.
        EXPECT_NEAR(bins[peakBin(bins)], c.amplitude, c.amplitude * 0.16) << c.hz;
        // Far from the tone there is (almost) nothing.
        EXPECT_LT(bins[(c.bin + 128) % 256], c.amplitude * 1e-3) << c.hz;
    }
    std::vector<float> silence(512, 0.0f);
    float bins[256];
    fft.magnitudes(silence.data(), bins);
    EXPECT_EQ(*std::max_element(bins, bins + 256), 0.0f);
}

TEST(SpectrumTapTest, ReadsTheNewestHeardFramesMixedToMono) {
    SpectrumTap tap;
    float bins[256];
    tap.fft512(bins);
    EXPECT_EQ(*std::max_element(bins, bins + 256), 0.0f); // nothing pushed yet

    // 1 kHz on the left only, pushed in odd-sized blocks: the mono mix halves it.
    auto s = sine(1000.0, 0.8, 4000);
    for (size_t i = 1; i < s.size(); i += 2)
        s[i] = 0.0f;
    for (int at = 0; at < 4000; at += 333)
        tap.push(s.data() + static_cast<size_t>(at) * 2, std::min(333, 4000 - at), 2, 44100);
    tap.fft512(bins);
    EXPECT_NEAR(peakBin(bins), 12, 1);
    EXPECT_NEAR(bins[peakBin(bins)], 0.4, 0.07);

    // Then 5 kHz; with a heard delay of 1000 frames the analyser still sees 1 kHz.
    const auto hi = sine(5000.0, 0.5, 1000);
    tap.push(hi.data(), 1000, 2, 44100);
    tap.fft512(bins);
    EXPECT_NEAR(peakBin(bins), 58, 1);
    tap.setHeardDelay(1000);
    tap.fft512(bins);
    EXPECT_NEAR(peakBin(bins), 12, 1);
}

TEST(SpectrumTapTest, PeakLevelsOfTheLast20Milliseconds) {
    SpectrumTap tap;
    std::vector<float> loud(2000 * 2, 0.0f);
    loud[100 * 2] = 0.9f;       // a click long before the last 20 ms
    loud[1800 * 2] = -0.5f;     // in the last 20 ms (882 frames at 44.1 kHz)
    loud[1900 * 2 + 1] = 0.25f;
    tap.push(loud.data(), 2000, 2, 44100);
    PeakLevels p = tap.levels();
    EXPECT_FLOAT_EQ(p.left, 0.5f);
    EXPECT_FLOAT_EQ(p.right, 0.25f);

    const std::vector<float> mono = {0.1f, -0.3f, 0.2f};
    tap.clear();
    tap.push(mono.data(), 3, 1, 44100);
    p = tap.levels();
    EXPECT_FLOAT_EQ(p.left, 0.3f);
    EXPECT_FLOAT_EQ(p.right, 0.3f);
}
