// Through a real PulseAudio server: a tone played to the sink "testsink" is recorded from
// its monitor with the layer's capture channel and measured. Skips when no server answers
// (scripts/test starts one; see HEADLESS.md).
#include "audio_fixtures.h"
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

using namespace korvex;

TEST(PulseOutput, ToneIsHeardOnTheSinkMonitor) {
    const auto sources = audio::recordGetDevices();
    if (sources.empty())
        GTEST_SKIP() << "no PulseAudio server answers (start one with a null sink \"testsink\")";
    const auto monitor = std::find(sources.begin(), sources.end(), "testsink.monitor");
    if (monitor == sources.end())
        GTEST_SKIP() << "the PulseAudio server has no sink \"testsink\"";
    QTemporaryDir dir;
    const std::string tone = dir.filePath(QStringLiteral("tone.wav")).toStdString();
    test::writeToneWav(tone, 440, 2.0);

    ASSERT_TRUE(audio::init("pulse:testsink")) << audio::outputError();
    audio::DeviceInfo info;
    ASSERT_TRUE(audio::getDeviceInfo(info));
    EXPECT_STREQ(info.outputName, "pulse");
    EXPECT_EQ(info.deviceRate, 44100);
    EXPECT_EQ(info.rate, 44100);  // the rule: 44 100, or the device's rate when higher

    const audio::Handle rec = audio::recordStart(static_cast<int>(monitor - sources.begin()), 44100, 2);
    ASSERT_NE(rec, 0u) << audio::errorText(audio::lastError());
    std::mutex mutex;
    std::vector<float> left;
    audio::channelSetTap(rec, [&](const float* s, int frames, int channels, int) {
        std::lock_guard lock(mutex);
        for (int i = 0; i < frames; ++i)
            left.push_back(s[i * channels]);
    });
    const audio::Handle h = audio::streamCreateFile(tone, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::channelPlay(h, false));
    // Watch until the tone has played out and half a second of it has come back through the
    // monitor, which lags by the sink's latency.
    const auto heardEnough = [&] {
        std::lock_guard lock(mutex);
        const std::size_t first = test::firstLoud(left, 0.05f);
        return first != std::string::npos && left.size() >= first + 22050;
    };
    std::uint32_t loudest = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(audio::channelIsActive(h) == audio::kStopped && heardEnough()) && std::chrono::steady_clock::now() < until) {
        loudest = std::max(loudest, audio::channelGetLevel(rec) & 0xFFFF);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(loudest, 3000u);  // the capture channel's level meter saw the tone
    audio::streamFree(rec);
    audio::free();

    std::lock_guard lock(mutex);
    ASSERT_GT(left.size(), 44100u);
    // The loudest second of the recording is the tone.
    const std::size_t first = test::firstLoud(left, 0.05f);
    ASSERT_NE(first, std::string::npos) << "the monitor recording is silent";
    const std::size_t span = std::min<std::size_t>(22050, left.size() - first);
    EXPECT_GT(test::rmsDb(left, first, span), -20.0);
    EXPECT_NEAR(test::zeroCrossingHz(left, first, span, 44100), 440.0, 2.0);
}
