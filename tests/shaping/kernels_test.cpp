// The shaping kernels measured on generated signals: equalizer gains, effect impulse
// responses, the effect chain's order and handles, balance.
#include "signal_util.h"

#include "engine/audio/shaping/echo.h"
#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio/shaping/flanger.h"
#include "engine/audio/shaping/pan.h"
#include "engine/audio/shaping/peak_eq.h"
#include "engine/audio/shaping/reverb.h"

#include <gtest/gtest.h>

using namespace korvex::audio;
using korvex::test::db;
using korvex::test::rms;
using korvex::test::sine;

namespace {

// Every measurement runs at 44.1 kHz unless a test passes another rate.
constexpr int kRate = 44100;
// The centre frequencies of a ten-band equalizer; tenBands gives band i the centre kTen[i].
constexpr int kTen[10] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Gain in dB that `fx` gives a sine of `hz` on channel `ch`, after the filter has settled.
double measuredGain(Effect& fx, double hz, int ch = 0, int channels = 2, int rate = kRate) {
    // One second of tone, of which only the second half (frames 22050 to 44100 at 44.1 kHz) is
    // measured.
    const int frames = rate; // one second; the first half lets the filters settle
    auto in = sine(hz, 0.25, frames, channels, rate);
    auto out = in;
    // Clears filter state left from an earlier measurement on the same effect.
    fx.reset();
    // 512-frame blocks make the filter carry its state across block edges.
    for (int at = 0; at < frames; at += 512)
        fx.process(out.data() + static_cast<size_t>(at) * channels, std::min(512, frames - at),
                   channels, rate);
    return db(rms(out, channels, ch, frames / 2, frames) / rms(in, channels, ch, frames / 2, frames));
}

// Sets all ten bands on every channel (-1), with gain only on `gainIndex` and 0 dB on the other
// nine.
PeakEq tenBands(int gainIndex, float gainDb) {
    PeakEq eq;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(eq.setParameters(PeakEqParams{i, 0.7f, 0.0f, float(kTen[i]),
                                                i == gainIndex ? gainDb : 0.0f, -1}),
                  kOk);
    return eq;
}

} // namespace

// The last case has 0 dB everywhere and a tolerance of 1e-6, so flat bands must leave the signal
// practically unchanged.
TEST(PeakEqTest, BandGainsAreMeasuredOnSines) {
    struct Case {
        int band;
        float gain;
        double hz;
        double expectDb;
        double tolerance;
    } cases[] = {
        {5, 12.0f, 1000.0, 12.0, 0.5},   // the band's own centre
        {5, 12.0f, 4000.0, 0.0, 1.0},    // two octaves away
        {5, -12.0f, 1000.0, -12.0, 0.5}, // cut
        {0, 15.0f, 32.0, 15.0, 0.5},     // the lowest band, where float filters go wrong
        {9, 6.0f, 16000.0, 6.0, 0.5},
        {5, 0.0f, 1000.0, 0.0, 1e-6},
    };
    for (const Case& c : cases) {
        PeakEq eq = tenBands(c.band, c.gain);
        EXPECT_NEAR(measuredGain(eq, c.hz), c.expectDb, c.tolerance)
            << "band " << c.band << " gain " << c.gain << " at " << c.hz << " Hz";
    }
}

// Channel 1 aims the band at the right side only, so the left side must come out at exactly 0 dB.
TEST(PeakEqTest, OneChannelBandLeavesTheOtherAlone) {
    PeakEq eq;
    ASSERT_EQ(eq.setParameters(PeakEqParams{0, 0.7f, 0.0f, 1000.0f, 12.0f, 1}), kOk);
    EXPECT_NEAR(measuredGain(eq, 1000.0, 0), 0.0, 1e-6);
    EXPECT_NEAR(measuredGain(eq, 1000.0, 1), 12.0, 0.5);
}

// At 22050 Hz half the rate is 11025 Hz, below the 16 kHz centre, so the band must do nothing; at
// 48 kHz the same band must give its full 12 dB.
TEST(PeakEqTest, BandAboveHalfTheRateIsBypassedAndChangesFollowTheRate) {
    PeakEq eq;
    ASSERT_EQ(eq.setParameters(PeakEqParams{0, 0.7f, 0.0f, 16000.0f, 12.0f, -1}), kOk);
    EXPECT_NEAR(measuredGain(eq, 15000.0, 0, 2, 22050), 0.0, 1e-6);
    EXPECT_NEAR(measuredGain(eq, 16000.0, 0, 2, 48000), 12.0, 0.5);
    // Mono and a changed gain on the running effect.
    ASSERT_EQ(eq.setParameters(PeakEqParams{0, 0.7f, 0.0f, 16000.0f, -6.0f, -1}), kOk);
    // The same effect, with its gain changed and now fed one channel, must follow the new setting.
    EXPECT_NEAR(measuredGain(eq, 16000.0, 0, 1, 48000), -6.0, 0.5);
}

// A record of the wrong type gives kErrorIllType; a gain of 99, band -1, and 0 in both the second
// field and q give kErrorIllParam, while 0 in the second field with q = 2 is accepted.
TEST(PeakEqTest, RecordsAreCheckedAndReadBack) {
    PeakEq eq;
    EXPECT_EQ(eq.setParameters(EchoParams{}), kErrorIllType);
    EXPECT_EQ(eq.setParameters(PeakEqParams{0, 0.7f, 0.0f, 1000.0f, 99.0f, -1}), kErrorIllParam);
    EXPECT_EQ(eq.setParameters(PeakEqParams{-1, 0.7f, 0.0f, 1000.0f, 3.0f, -1}), kErrorIllParam);
    EXPECT_EQ(eq.setParameters(PeakEqParams{0, 0.0f, 0.0f, 1000.0f, 3.0f, -1}), kErrorIllParam);
    ASSERT_EQ(eq.setParameters(PeakEqParams{3, 0.0f, 2.0f, 440.0f, -4.5f, 0}), kOk);
    // Reading back uses the record's band index, 3, as the key; band 1 was never set, so reading
    // it fails.
    EffectParams p = PeakEqParams{3};
    ASSERT_EQ(eq.getParameters(p), kOk);
    const auto& got = std::get<PeakEqParams>(p);
    EXPECT_EQ(got.center, 440.0f);
    EXPECT_EQ(got.gain, -4.5f);
    EXPECT_EQ(got.q, 2.0f);
    EXPECT_EQ(got.channel, 0);
    EffectParams undefined = PeakEqParams{1};
    EXPECT_EQ(eq.getParameters(undefined), kErrorIllParam);
}

namespace {
// The impulse response of an effect on stereo, `frames` long.
std::vector<float> impulseResponse(Effect& fx, int frames, int rate = kRate) {
    // A unit click on both channels at frame 0, followed by silence.
    std::vector<float> v(static_cast<size_t>(frames) * 2, 0.0f);
    v[0] = v[1] = 1.0f;
    // 1000-frame blocks push the delay lines across block edges.
    for (int at = 0; at < frames; at += 1000)
        fx.process(v.data() + static_cast<size_t>(at) * 2, std::min(1000, frames - at), 2, rate);
    return v;
}
} // namespace

TEST(EchoTest, ImpulseResponseShowsTheDelayedCopiesAndNothingElse) {
    Echo echo;
    // A 100 ms left delay is 4410 frames and a 200 ms right delay is 8820 frames; the expected
    // taps halve with each repeat (0.5, 0.25, 0.125).
    ASSERT_EQ(echo.setParameters(EchoParams{50.0f, 50.0f, 100.0f, 200.0f, false}), kOk);
    const auto ir = impulseResponse(echo, kRate);
    // Left: dry half at 0, echo at 100 ms, its repeat (feedback 50 %) at 200 ms.
    std::vector<std::pair<int, float>> expectLeft = {{0, 0.5f}, {4410, 0.5f}, {8820, 0.25f}, {13230, 0.125f}};
    std::vector<std::pair<int, float>> expectRight = {{0, 0.5f}, {8820, 0.5f}, {17640, 0.25f}};
    for (int ch = 0; ch < 2; ++ch) {
        const auto& expect = ch == 0 ? expectLeft : expectRight;
        size_t k = 0;
        for (int f = 0; f < kRate; ++f) {
            const float v = ir[static_cast<size_t>(f) * 2 + ch];
            if (k < expect.size() && f == expect[k].first) {
                EXPECT_NEAR(v, expect[k].second, 1e-6) << "channel " << ch << " frame " << f;
                ++k;
            } else if (f < expect.back().first) {
                ASSERT_EQ(v, 0.0f) << "channel " << ch << " frame " << f;
            }
        }
    }
    // Both delays at 0 ms are refused.
    EXPECT_EQ(echo.setParameters(EchoParams{50.0f, 50.0f, 0.0f, 0.0f, false}), kErrorIllParam);
}

TEST(EchoTest, PanDelaySwapsSidesOnEveryRepeat) {
    Echo echo;
    // 10 ms is 441 frames; with the last field set, each repeat moves to the other side, so the
    // left click comes back on the left at 441 and then on the right at 882 with half its level.
    ASSERT_EQ(echo.setParameters(EchoParams{100.0f, 50.0f, 10.0f, 10.0f, true}), kOk);
    std::vector<float> v(static_cast<size_t>(2000) * 2, 0.0f);
    v[0] = 1.0f; // left only
    echo.process(v.data(), 2000, 2, kRate);
    EXPECT_NEAR(v[441 * 2], 1.0f, 1e-6);      // first echo on the left
    EXPECT_NEAR(v[882 * 2 + 1], 0.5f, 1e-6);  // its repeat on the right
    EXPECT_NEAR(v[882 * 2], 0.0f, 1e-6);
}

TEST(FlangerTest, StaticDelayAndFeedbackInTheImpulseResponse) {
    Flanger fl;
    // No sweep (depth 0): a 2 ms delay with -50 % feedback.
    ASSERT_EQ(fl.setParameters(FlangerParams{50.0f, 0.0f, -50.0f, 0.0f, 1, 2.0f, 2}), kOk);
    const auto ir = impulseResponse(fl, 400);
    EXPECT_NEAR(ir[0], 0.5f, 1e-6);
    // 2 ms at 44.1 kHz is 88.2 frames: the copy is shared by frames 88 and 89.
    for (int f = 1; f < 88; ++f)
        ASSERT_EQ(ir[static_cast<size_t>(f) * 2], 0.0f) << f;
    // The 88.2-frame delay falls between two frames, which share the 0.5 copy, with more on 88
    // because 88.2 lies closer to it.
    EXPECT_NEAR(ir[88 * 2] + ir[89 * 2], 0.5f, 1e-5);
    EXPECT_GT(ir[88 * 2], ir[89 * 2]);
    // The -50 % feedback brings a second copy of 0.5 × -0.5 = -0.25 near 176.4 frames; the wider
    // tolerance allows for its spread.
    EXPECT_NEAR(ir[176 * 2] + ir[177 * 2], -0.25f, 0.02f);
    // 500 in the first field is out of range.
    EXPECT_EQ(fl.setParameters(FlangerParams{500.0f}), kErrorIllParam);
}

TEST(FlangerTest, SweepMovesTheNotchAndDryMixIsUntouched) {
    Flanger dry;
    // With 0 in the first field, the output must equal the input bit for bit despite the sweep and
    // feedback.
    ASSERT_EQ(dry.setParameters(FlangerParams{0.0f, 100.0f, 50.0f, 1.0f, 0, 4.0f, 4}), kOk);
    auto in = sine(700.0, 0.5, 4410);
    auto out = in;
    dry.process(out.data(), 4410, 2, kRate);
    EXPECT_EQ(in, out);

    // A swept flanger changes the level of a steady tone over time (the moving comb).
    Flanger swept;
    ASSERT_EQ(swept.setParameters(FlangerParams{50.0f, 100.0f, 0.0f, 2.0f, 1, 2.0f, 2}), kOk);
    auto s = sine(3000.0, 0.5, kRate);
    swept.process(s.data(), kRate, 2, kRate);
    double lo = 1e9, hi = 0;
    // Samples 200-frame windows every 1000 frames over about a second; the loudest window must be
    // more than 10 dB above the quietest.
    for (int w = 1; w < 40; ++w) {
        const double r = rms(s, 2, 0, w * 1000, w * 1000 + 200);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GT(db(hi / lo), 10.0);
}

TEST(ReverbTest, TailDecaysAtTheAskedTimeAndMixMinus96IsDry) {
    Reverb rv;
    // A 1000 ms reverb time means 60 dB of decay per second, so the windows at 0.2 s and at 0.7 s
    // should differ by about 30 dB.
    ASSERT_EQ(rv.setParameters(ReverbParams{0.0f, 0.0f, 1000.0f, 0.999f}), kOk);
    const auto ir = impulseResponse(rv, kRate * 2);
    // Half a second later the tail is 30 dB lower (60 dB per reverb time).
    const double early = rms(ir, 2, 0, kRate / 5, kRate / 5 + 4410);
    const double late = rms(ir, 2, 0, kRate / 5 + kRate / 2, kRate / 5 + kRate / 2 + 4410);
    EXPECT_NEAR(db(early / late), 30.0, 4.0);
    EXPECT_GT(early, 1e-3);
    // Left and right tails differ (a wide reverb), yet both carry the same energy.
    EXPECT_NE(ir[20000 * 2], ir[20000 * 2 + 1]);

    Reverb off;
    // A second field of -96 must leave the signal exactly dry, bit for bit.
    ASSERT_EQ(off.setParameters(ReverbParams{0.0f, -96.0f, 1000.0f, 0.1f}), kOk);
    auto in = sine(440.0, 0.5, 8820);
    auto out = in;
    off.process(out.data(), 8820, 2, kRate);
    EXPECT_EQ(in, out);
}

TEST(ReverbTest, LowHighFrequencyRatioDarkensTheTail) {
    // Plays a quarter-second burst, silences the rest, and returns the RMS of the tail from 0.5 s
    // to 0.6 s.
    auto tailAt = [](float ratio, double hz) {
        Reverb rv;
        EXPECT_EQ(rv.setParameters(ReverbParams{0.0f, 0.0f, 1500.0f, ratio}), kOk);
        auto s = sine(hz, 0.5, kRate);
        for (size_t i = static_cast<size_t>(kRate / 4) * 2; i < s.size(); ++i)
            s[i] = 0.0f; // a quarter-second burst, then listen to the tail
        rv.process(s.data(), kRate, 2, kRate);
        return rms(s, 2, 0, kRate / 2, kRate / 2 + 4410);
    };
    const double bright = tailAt(0.999f, 8000.0) / tailAt(0.999f, 200.0);
    const double dark = tailAt(0.1f, 8000.0) / tailAt(0.1f, 200.0);
    // The ratio of 8 kHz tail to 200 Hz tail must fall by more than 20 dB when the last field
    // drops from 0.999 to 0.1.
    EXPECT_GT(db(bright / dark), 20.0);
}

namespace {
// Records the order effects run in.
class Marker final : public Effect {
public:
    // Appends its id to the shared log on every process call; it refuses every parameter record.
    Marker(std::vector<int>& log, int id) : log_(log), id_(id) {}
    EffectType type() const override { return EffectType::Plugin; }
    Error setParameters(const EffectParams&) override { return kErrorIllType; }
    Error getParameters(EffectParams&) const override { return kErrorIllType; }
    void process(float*, int, int, int) override { log_.push_back(id_); }
    void reset() override {}

private:
    std::vector<int>& log_;
    int id_;
};
} // namespace

TEST(EffectChainTest, HigherPriorityRunsFirstAndHandlesBelongToTheirChain) {
    std::vector<int> log;
    EffectChain chain;
    // Priorities 0, 1, 1 and 5: higher priorities run first, and the two at 1 run in the order
    // they were added, giving 4, 2, 3, 1.
    const Handle a = chain.add(std::make_unique<Marker>(log, 1), 0);
    const Handle b = chain.add(std::make_unique<Marker>(log, 2), 1);
    const Handle c = chain.add(std::make_unique<Marker>(log, 3), 1);
    const Handle d = chain.add(std::make_unique<Marker>(log, 4), 5);
    ASSERT_TRUE(a && b && c && d);
    float buf[4] = {};
    chain.process(buf, 2, 2, kRate);
    EXPECT_EQ(log, (std::vector<int>{4, 2, 3, 1}));

    EXPECT_TRUE(chain.remove(c));
    // Removing the same handle twice fails the second time.
    EXPECT_FALSE(chain.remove(c));
    EXPECT_EQ(chain.size(), 3);

    const Handle echo = chain.add(EffectType::Echo, 1);
    EXPECT_EQ(chain.setParameters(echo, EchoParams{10.0f, 20.0f, 30.0f, 40.0f, false}), kOk);
    EffectParams got = EchoParams{};
    ASSERT_EQ(chain.getParameters(echo, got), kOk);
    EXPECT_EQ(std::get<EchoParams>(got).rightDelay, 40.0f);
    // A record of the wrong type for the effect behind the handle gives kErrorIllType.
    EXPECT_EQ(chain.setParameters(echo, ReverbParams{}), kErrorIllType);

    EffectChain other;
    // A handle from another chain gives kErrorHandle there, and adding a Plugin by type yields
    // handle 0.
    EXPECT_EQ(other.setParameters(echo, EchoParams{}), kErrorHandle);
    EXPECT_EQ(other.add(EffectType::Plugin, 0), 0u);
    const Handle fresh = other.add(EffectType::Reverb, 0);
    // The new chain's handle must not equal the first chain's echo handle, nor be found in that
    // chain.
    EXPECT_NE(fresh, echo);
    EXPECT_FALSE(chain.contains(fresh));
}

TEST(EffectChainTest, FloatSoundAboveFullScaleIsNotClipped) {
    EffectChain chain;
    const Handle eq = chain.add(EffectType::PeakEq, 0);
    ASSERT_EQ(chain.setParameters(eq, PeakEqParams{0, 0.7f, 0.0f, 1000.0f, 12.0f, -1}), kOk);
    auto s = sine(1000.0, 0.9, kRate / 2);
    chain.process(s.data(), kRate / 2, 2, kRate);
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    // 0.9 boosted by 12 dB (×3.98) is about 3.58, far above 1.0, and the peak must reach that
    // rather than be clipped.
    EXPECT_NEAR(peak, 0.9f * std::pow(10.0f, 12.0f / 20.0f), 0.2f);
}

TEST(PanTest, BalanceLowersTheOtherSide) {
    struct Case {
        float pan;
        float left, right;
    } cases[] = {{-1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {-0.5f, 1.0f, 0.5f}, {7.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        std::vector<float> v = {0.8f, 0.8f, -0.4f, -0.4f};
        applyPan(v.data(), 2, 2, c.pan);
        EXPECT_FLOAT_EQ(v[0], 0.8f * c.left) << c.pan;
        EXPECT_FLOAT_EQ(v[1], 0.8f * c.right) << c.pan;
        EXPECT_FLOAT_EQ(v[3], -0.4f * c.right) << c.pan;
    }
}
