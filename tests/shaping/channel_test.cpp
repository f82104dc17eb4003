// The shaping chain on a real channel of the audio layer: run as the channel's DSP hook,
// heard in what the channel plays, and seen by the channel's FFT data.
#include "signal_util.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/channel_fft.h"
#include "engine/audio/shaping/effect_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

using namespace korvex::audio;
using korvex::test::db;
using korvex::test::rms;

namespace {

// Each test starts the audio layer on the "null:fast" device and frees it afterwards only if it
// actually started.
class ShapedChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init("null:fast")) << errorText(lastError()); }
    void TearDown() override {
        if (isStarted())
            korvex::audio::free();
    }
    // A stereo 1 kHz tone of `seconds`, generated on the decoder thread.
    static Handle tone(double seconds) {
        // The frame counter sits in a shared_ptr so that the copied callback keeps one counter
        // across all its calls.
        auto pos = std::make_shared<long>(0);
        const long total = static_cast<long>(seconds * 44100);
        return streamCreate(44100, 2, kSampleFloat, [pos, total](float* out, int frames) {
            // n shrinks to the frames still left, so after `total` frames the callback returns 0,
            // and waitStopped relies on that to see the channel stop.
            const int n = static_cast<int>(std::min<long>(frames, total - *pos));
            for (int i = 0; i < n; ++i) {
                // The amplitude is 0.25, so the tone's RMS is 0.25/√2 ≈ 0.177, the reference used
                // for the level check below.
                const float v = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 1000.0 * (*pos + i) / 44100));
                out[2 * i] = out[2 * i + 1] = v;
            }
            *pos += n;
            return std::max(n, 0);
        });
    }
    static bool waitStopped(Handle h) {
        // Polls every 2 ms and gives up after 10 seconds so that a stuck channel fails the test
        // instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (channelIsActive(h) != kStopped) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

} // namespace

TEST_F(ShapedChannelTest, EqualizerOnTheHookIsHeardAndSeenByTheFft) {
    // A fresh one-second channel and chain for each gain: 0 dB must pass the tone unchanged, and
    // 12 dB must raise it by 12 dB.
    for (float gain : {0.0f, 12.0f}) {
        const Handle h = tone(1.0);
        ASSERT_NE(h, 0u) << errorText(lastError());
        auto chain = std::make_shared<EffectChain>();
        const Handle eq = chain->add(EffectType::PeakEq, 0);
        ASSERT_EQ(chain->setParameters(eq, PeakEqParams{5, 0.7f, 0.0f, 1000.0f, gain, -1}), kOk);
        // The hook captures its own copy of the shared_ptr, which keeps the chain alive for as
        // long as the channel can call it.
        ASSERT_NE(channelSetDsp(h, [chain](float* s, int f, int c, int r) { chain->process(s, f, c, r); }, 0), 0u);
        std::mutex m;
        std::vector<float> heard;
        // The tap can run on another thread, so the mutex guards `heard` against the reads below.
        channelSetTap(h, [&](const float* s, int frames, int channels, int) {
            std::lock_guard lock(m);
            heard.insert(heard.end(), s, s + static_cast<size_t>(frames) * channels);
        });
        // A new channel starts at its beginning; no restart (a generated stream cannot seek).
        ASSERT_TRUE(channelPlay(h, false));
        ASSERT_TRUE(waitStopped(h));
        {
            std::lock_guard lock(m);
            // One second of stereo, allowing up to 4096 samples of slack.
            ASSERT_GE(heard.size(), 44100u * 2 - 4096);
            const int frames = static_cast<int>(heard.size() / 2);
            // Averages the left side from mid-file to 1000 frames before the end, after the filter
            // has settled and clear of the ending.
            const double level = rms(heard, 2, 0, frames / 2, frames - 1000);
            EXPECT_NEAR(db(level / (0.25 / std::sqrt(2.0))), gain, 0.5) << gain;
        }
        float bins[256];
        ASSERT_EQ(channelGetFft512(h, bins), 512);
        const int peak = static_cast<int>(std::max_element(bins, bins + 256) - bins);
        EXPECT_NEAR(peak, 12, 1);
        // 1000 Hz at 44.1 kHz over 512 points lands near bin 12 (1000 / 86.13 ≈ 11.6), and its
        // magnitude compared with 0.25 must show the same gain.
        EXPECT_NEAR(db(bins[peak] / 0.25), gain, 1.5);
        streamFree(h);
    }
    float bins[256];
    // Handle 0 makes the call fail with -1 and sets kErrorHandle.
    EXPECT_EQ(channelGetFft512(0, bins), -1);
    EXPECT_EQ(lastError(), kErrorHandle);
}
