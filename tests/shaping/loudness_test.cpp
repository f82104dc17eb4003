// The loudness stages: which gain an item gets, the glide of a gain change, and the radio
// leveller's slow, silence-holding moves.
#include "engine/audio/shaping/loudness_gain.h"
#include "engine/audio/shaping/radio_leveller.h"
#include "signal_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvex::audio;
using korvex::test::db;

namespace {

double dbOf(double factor) { return 20.0 * std::log10(factor); }

TEST(NormalizeGain, ModeTargetPreampAndPeakDecideTheFactor) {
    GainInfo both;
    both.trackGainDb = -6;
    both.trackPeak = 0.5;
    both.albumGainDb = -3;
    both.albumPeak = 0.9;
    GainInfo trackOnly;
    trackOnly.trackGainDb = 4;
    trackOnly.trackPeak = 0.5;
    GainInfo albumOnly;
    albumOnly.albumGainDb = -2;
    GainInfo loudPeak;  // +10 dB asked, but the peak leaves room for 6 dB only
    loudPeak.trackGainDb = 10;
    loudPeak.trackPeak = 0.5;
    struct Case {
        const char* what;
        GainInfo gain;
        NormalizeSettings settings;
        bool albumInOrder;
        double expectDb;
    };
    const Case cases[] = {
        {"off", both, {NormalizeMode::Off, -18, 0, true}, false, 0},
        {"track", both, {NormalizeMode::Track, -18, 0, true}, false, -6},
        {"album", both, {NormalizeMode::Album, -18, 0, true}, false, -3},
        {"automatic, album in order", both, {NormalizeMode::Automatic, -18, 0, true}, true, -3},
        {"automatic, shuffled", both, {NormalizeMode::Automatic, -18, 0, true}, false, -6},
        {"album mode without album gain", trackOnly, {NormalizeMode::Album, -18, 0, true}, true, 4},
        {"track mode without track gain", albumOnly, {NormalizeMode::Track, -18, 0, true}, false, -2},
        {"target -23", both, {NormalizeMode::Track, -23, 0, true}, false, -11},
        {"preamp", both, {NormalizeMode::Track, -18, 2.5, true}, false, -3.5},
        {"no values", GainInfo{}, {NormalizeMode::Track, -18, 6, true}, false, 0},
        {"peak limits", loudPeak, {NormalizeMode::Track, -18, 0, true}, false, dbOf(2.0)},
        {"clipping allowed", loudPeak, {NormalizeMode::Track, -18, 0, false}, false, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dbOf(normalizeFactor(c.gain, c.settings, c.albumInOrder)), c.expectDb, 1e-9) << c.what;
}

TEST(NormalizeGain, AChangeGlidesWithoutAStep) {
    const int rate = 44100;
    GainStage stage(1.0f);
    std::vector<float> dc(static_cast<size_t>(rate) * 2, 0.5f); // one second, stereo
    stage.setFactor(0.25f);
    for (int at = 0; at < rate; at += 512)
        stage.process(dc.data() + static_cast<size_t>(at) * 2, std::min(512, rate - at), 2, rate);
    // No jump between neighbouring samples bigger than a glide step, and it arrives.
    float biggest = 0;
    for (size_t i = 2; i < dc.size(); ++i)
        biggest = std::max(biggest, std::abs(dc[i] - dc[i - 2]));
    EXPECT_LT(biggest, 0.5f * 0.75f / (GainStage::kGlideSeconds * rate) * 1.5f);
    EXPECT_FLOAT_EQ(dc[dc.size() - 1], 0.125f);
    EXPECT_FLOAT_EQ(dc[0], 0.5f - 0.5f * 0.75f / static_cast<float>(GainStage::kGlideSeconds * rate));
}

// Feeds `seconds` of a signal in 10 ms blocks; returns the leveller's gain after each second.
std::vector<double> feed(RadioLeveller& lev, double amplitude, int seconds) {
    const int rate = 48000, block = 480;
    std::vector<double> perSecond;
    int phase = 0;
    for (int s = 0; s < seconds; ++s) {
        for (int b = 0; b < rate / block; ++b) {
            auto v = korvex::test::sine(1000, amplitude, block + phase, 2, rate);
            v.erase(v.begin(), v.begin() + phase * 2);
            lev.process(v.data(), block, 2, rate);
            phase = (phase + block) % 48;
        }
        perSecond.push_back(lev.gainDb());
    }
    return perSecond;
}

TEST(RadioLeveller, MovesSlowlyTowardsTheTargetAndHoldsOverSilence) {
    RadioLeveller lev;
    lev.setTargetLufs(-18);
    // A programme at about -32 LUFS: the leveller raises it, a few dB per second at most.
    const auto rising = feed(lev, 0.035, 8);
    double previous = 0;
    for (double g : rising) {
        EXPECT_LE(g - previous, RadioLeveller::kMaxDbPerSecond + 1e-6);
        EXPECT_GE(g, previous - 1e-9);
        previous = g;
    }
    EXPECT_GT(rising.back(), 10.0);
    EXPECT_LE(rising.back(), RadioLeveller::kMaxBoostDb + 1e-9);
    // A pause between programmes: the gain stays where it was, nothing is pumped up.
    const auto silent = feed(lev, 0.0, 6);
    // (the last 0.4 s of programme still reaches it as the silence begins: a fraction of a dB)
    EXPECT_NEAR(silent.back(), rising.back(), 0.5);
    // A loud programme after it: the gain comes down at the same slow rate.
    const auto loud = feed(lev, 0.9, 3);
    EXPECT_GE(loud.front(), rising.back() - RadioLeveller::kMaxDbPerSecond - 0.5);
    EXPECT_LT(loud.back(), rising.back() - 6.0);
    // Switched off, it glides back to unity.
    lev.setEnabled(false);
    EXPECT_NEAR(feed(lev, 0.3, 10).back(), 0.0, 1e-9);
}

} // namespace
