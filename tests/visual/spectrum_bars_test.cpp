#include "visual/spectrum_bars.h"
#include "visual/spectrum_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

using korvex::kSpectrumBins;
using korvex::kSpectrumReferenceProfile;
using korvex::SpectrumBars;
using korvex::SpectrumBinsArray;

TEST(SpectrumBars, RoundingTakesHalvesToEven) {
    const std::pair<double, int> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {10.5, 10}, {8.5, 8}, {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7.0, 7}, {0.0, 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(korvex::roundHalfEven(value), expected) << value;
}

TEST(SpectrumBars, LineCountStaysWithinRangeAndSetsBinsPerBar) {
    const struct {
        int set, stored, binsPerBar;
    } cases[] = {
        {2, 3, 85}, {300, 255, 1}, {0, 3, 85}, {-7, 3, 85}, {50, 50, 5},
        {64, 64, 4}, {100, 100, 2}, {129, 129, 1}, {255, 255, 1},
    };
    SpectrumBars bars;
    for (const auto& c : cases) {
        bars.setLineCount(c.set);
        EXPECT_EQ(bars.LineCount(), c.stored) << c.set;
        EXPECT_EQ(bars.binsPerBar(), c.binsPerBar) << c.set;
    }
}

TEST(SpectrumBars, ReferenceProfileHasItsListedShape) {
    EXPECT_FLOAT_EQ(kSpectrumReferenceProfile[0], 0.389f);
    EXPECT_FLOAT_EQ(kSpectrumReferenceProfile[1], 0.930f);
    EXPECT_FLOAT_EQ(kSpectrumReferenceProfile[15], 0.147f);
    EXPECT_FLOAT_EQ(kSpectrumReferenceProfile[32], 0.265f);
    EXPECT_FLOAT_EQ(kSpectrumReferenceProfile[240], 0.005f);
    const auto [lo, hi] = std::minmax_element(kSpectrumReferenceProfile.begin(), kSpectrumReferenceProfile.end());
    EXPECT_FLOAT_EQ(*lo, 0.00023f);
    EXPECT_FLOAT_EQ(*hi, 0.930f);
    for (int i = 246; i < kSpectrumBins; ++i)
        EXPECT_LT(kSpectrumReferenceProfile[i], 0.001f) << i;
    double sum = 0;
    for (float v : kSpectrumReferenceProfile) {
        EXPECT_GT(v, 0.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / kSpectrumBins, 0.094, 0.006);

    SpectrumBars bars;  // created with the profile itself as references
    EXPECT_EQ(bars.PickData2, kSpectrumReferenceProfile);
    bars.resetReferences(0.7f);
    EXPECT_FLOAT_EQ(bars.PickData2[1], 0.7f * 0.930f);
}

TEST(SpectrumBars, NormalisationAgainstRisingReferences) {
    struct Case {
        float reference, value, gain;
        float expectedValue, expectedReference;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 1.0f, 0.5f, 0.5f},            // below the reference: a plain ratio
        {0.5f, -0.25f, 1.0f, 0.5f, 0.5f},           // magnitudes count, not signs
        {0.5f, 0.5f, 1.0f, 1.0f, 0.5f},             // equal does not lift the reference
        {0.5f, 2.0f, 1.0f, 1.0f / 1.03f, 2.06f},    // louder: reference becomes 1.03 × level
        {0.5f, 0.4f, 2.0f, 1.0f, 0.5f},             // gain, limited to 1
        {0.5f, 0.1f, 2.0f, 0.4f, 0.5f},
        {0.5f, 0.0f, 1.0f, 0.0f, 0.5f},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},             // no reference and silence: silence
        {0.5f, std::nanf(""), 1.0f, 0.0f, 0.5f},    // a broken bin reads as silence
        {0.5f, INFINITY, 1.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference << " value " << c.value);
        SpectrumBars bars;
        bars.mnog = c.gain;
        bars.PickData2.fill(c.reference);
        bars.PickData1.fill(0.0f);
        bars.PickData1[7] = c.value;
        bars.normalise();
        EXPECT_FLOAT_EQ(bars.PickData1[7], c.expectedValue);
        EXPECT_FLOAT_EQ(bars.PickData2[7], c.expectedReference);
        EXPECT_FLOAT_EQ(bars.PickData2[8], c.reference);
    }
}

TEST(SpectrumBars, BarsFoldSharedBinsAsMeanPlusPeak) {
    auto level = [](float mean, float peak) { return std::pow((mean + peak) / 2.0f, 0.8f); };
    struct Case {
        int lineCount;
        std::vector<std::pair<int, float>> bins;       // bin, normalised value
        std::vector<std::pair<int, float>> expected;   // bar, level (other bars 0)
    };
    const Case cases[] = {
        // 100 bars, 2 bins each plus the shared neighbour: bin 4 lights bars 1 and 2.
        {100, {{4, 1.0f}}, {{1, level(1.0f / 3, 1.0f)}, {2, level(1.0f / 3, 1.0f)}}},
        {100, {{5, 0.6f}}, {{2, level(0.2f, 0.6f)}}},
        {100, {{201, 1.0f}}, {}},                       // bins above 200 are not shown
        // 64 bars: the last bar reads bins 252..255 only.
        {64, {{252, 1.0f}}, {{62, level(0.2f, 1.0f)}, {63, level(0.25f, 1.0f)}}},
        {64, {{255, 0.5f}}, {{63, level(0.125f, 0.5f)}}},
        // 3 bars of 85 bins (86 with the shared one).
        {3, {{85, 0.86f}}, {{0, level(0.01f, 0.86f)}, {1, level(0.01f, 0.86f)}}},
        // 255 bars: bin 254 is read by bars 253 and 254.
        {255, {{254, 1.0f}}, {{253, level(0.5f, 1.0f)}, {254, level(0.5f, 1.0f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lineCount << " bars");
        SpectrumBars bars;
        bars.setLineCount(c.lineCount);
        bars.PickData1.fill(0.0f);
        for (const auto& [bin, value] : c.bins)
            bars.PickData1[bin] = value;
        bars.groupBars();
        for (int i = 0; i < c.lineCount; ++i) {
            float expected = 0.0f;
            for (const auto& [bar, value] : c.expected)
                if (bar == i)
                    expected = value;
            EXPECT_NEAR(bars.PickData1[i], expected, 1e-5f) << "bar " << i;
        }
    }
}

namespace {

// Drives frames of a given normalised bar level straight through the animation step.
void animateLevel(SpectrumBars& bars, float level, int height) {
    bars.PickData1.fill(level);
    bars.animate(height);
}

} // namespace

TEST(SpectrumBars, SilenceMakesBarsFallFasterUpToTheirLimit) {
    SpectrumBars bars;
    bars.setLineCount(100);
    bars.LineFall = 1.9f;  // the player's setting
    bars.PeakFall = 0.7f;
    animateLevel(bars, 1.0f, 100);
    ASSERT_FLOAT_EQ(bars.FFTFallOff[0], 100.0f);
    ASSERT_FLOAT_EQ(bars.FFTPeacks[0], 100.0f);

    // Speed grows by 0.95 while below 2.51 × 1.9 = 4.769, so it stops at 5.7.
    const float speeds[] = {0.95f, 1.9f, 2.85f, 3.8f, 4.75f, 5.7f, 5.7f, 5.7f};
    float height = 100.0f, peak = 100.0f;
    for (float speed : speeds) {
        animateLevel(bars, 0.0f, 100);
        height -= speed;
        peak -= 0.7f;
        EXPECT_NEAR(bars.v_FFTFallOff[0], speed, 1e-4f);
        EXPECT_NEAR(bars.FFTFallOff[0], height, 1e-3f);
        EXPECT_NEAR(bars.FFTPeacks[0], peak, 1e-3f);
        EXPECT_EQ(bars.FFTFallOff[99], bars.FFTFallOff[0]);
    }
    for (int i = 0; i < 40; ++i)
        animateLevel(bars, 0.0f, 100);
    EXPECT_EQ(bars.FFTFallOff[0], 0.0f);  // never below 0
    EXPECT_NEAR(bars.FFTPeacks[0], 100.0f - 48 * 0.7f, 1e-3f);
    for (int i = 0; i < 200; ++i)
        animateLevel(bars, 0.0f, 100);
    EXPECT_EQ(bars.FFTPeacks[0], 0.0f);

    // A new level lifts the bar at once and stops its fall.
    animateLevel(bars, 0.5f, 100);
    EXPECT_EQ(bars.FFTFallOff[0], 50.0f);
    EXPECT_EQ(bars.v_FFTFallOff[0], 0.0f);
    EXPECT_EQ(bars.FFTPeacks[0], 50.0f);
}

TEST(SpectrumBars, PeaksRideOnSlowBarsAndFallAloneOtherwise) {
    SpectrumBars bars;
    bars.setLineCount(3);
    bars.LineFall = 1.0f;  // the bar falls 0.5, 1.0, 1.5 ... per frame
    bars.PeakFall = 0.7f;
    animateLevel(bars, 1.0f, 10);
    // Frame 1: the bar (9.5) stays above peak − 0.7 (9.3), so the peak rides down with it.
    // Frame 2: the bar (8.5) drops below 9.5 − 0.7, the peak falls by 0.7 on its own.
    const float expectedBars[] = {9.5f, 8.5f, 7.0f, 5.0f};
    const float expectedPeaks[] = {9.5f, 8.8f, 8.1f, 7.4f};
    for (int f = 0; f < 4; ++f) {
        animateLevel(bars, 0.0f, 10);
        EXPECT_NEAR(bars.FFTFallOff[0], expectedBars[f], 1e-4f) << "frame " << f;
        EXPECT_NEAR(bars.FFTPeacks[0], expectedPeaks[f], 1e-4f) << "frame " << f;
    }

    // A bar that rises to just under its peak holds the peak still (its fall speed is 0).
    bars.resetHeights();
    animateLevel(bars, 1.0f, 10);
    animateLevel(bars, 0.0f, 10);  // bar 9.5, falling
    bars.FFTPeacks[0] = 10.4f;
    animateLevel(bars, 1.0f, 10);  // e = 10 < 10.4, bar 10 > 10.4 − 0.7: the peak waits
    EXPECT_EQ(bars.FFTFallOff[0], 10.0f);
    EXPECT_EQ(bars.v_FFTFallOff[0], 0.0f);
    EXPECT_FLOAT_EQ(bars.FFTPeacks[0], 10.4f);

    // A peak near the floor falls by PeakFall and stops at 0.
    bars.resetHeights();
    bars.FFTPeacks[0] = 0.5f;
    animateLevel(bars, 0.0f, 10);
    EXPECT_EQ(bars.FFTPeacks[0], 0.0f);
}

TEST(SpectrumBars, TargetHeightsRoundHalvesToEven) {
    const struct {
        int height;
        float level;
        float expected;
    } cases[] = {
        {10, 0.25f, 2.0f},   // 2.5 → 2
        {4, 0.875f, 4.0f},   // 3.5 → 4
        {2, 0.25f, 0.0f},    // 0.5 → 0
        {6, 0.25f, 2.0f},    // 1.5 → 2
        {11, 1.0f, 11.0f},
    };
    for (const auto& c : cases) {
        SpectrumBars bars;
        animateLevel(bars, c.level, c.height);
        EXPECT_EQ(bars.FFTFallOff[0], c.expected) << c.height << " × " << c.level;
    }
}

TEST(SpectrumBars, ToneOfOneKilohertzLightsItsBar) {
    // A 1 kHz sine at 44.1 kHz through a Hann-windowed 512-point transform: the tone sits at
    // bin 1000 / (44100 / 512) ≈ 11.6, which 100 bars of 2 bins fold into bars 5 (10..12) and
    // 6 (12..14).
    constexpr int n = 512;
    SpectrumBinsArray fft{};
    for (int k = 0; k < kSpectrumBins; ++k) {
        std::complex<double> sum;
        for (int t = 0; t < n; ++t) {
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / n);
            const double sample = 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * t / 44100.0);
            sum += window * sample * std::polar(1.0, -2 * std::numbers::pi * k * t / n);
        }
        fft[k] = float(std::abs(sum) / (n / 2));
    }
    SpectrumBars bars;
    bars.setLineCount(100);
    bars.resetReferences(0.7f);
    bars.frame(fft, 11);
    const auto loudest = std::max_element(bars.FFTFallOff.begin(), bars.FFTFallOff.begin() + 100);
    const int bar = int(loudest - bars.FFTFallOff.begin());
    EXPECT_TRUE(bar == 5 || bar == 6) << bar;
    EXPECT_GE(bars.FFTFallOff[5], 8.0f);
    EXPECT_GE(bars.FFTFallOff[6], 8.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bars.FFTFallOff[i], 0.0f) << i;
    for (int i = 9; i < 100; ++i)
        EXPECT_EQ(bars.FFTFallOff[i], 0.0f) << i;
}
