// The audio layer on its own: decode -> mixer -> wav-file output, read back and measured.
#include "audio_fixtures.h"
#include "engine/audio/audio.h"
#include "engine/audio/pcm_convert.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

using namespace korvex;
using namespace korvex::audio;
using korvex::test::Pcm;

namespace {

// Each test gets a fresh temporary directory and a layer already started with the WAV-file output
// writing out.wav. TearDown frees the layer only if it is still running, because finish() may
// already have stopped it.
class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        wav_ = file("out.wav");
        // The "wav:" prefix with a path selects the file output. The following tests read that
        // file back.
        ASSERT_TRUE(init("wav:" + wav_)) << errorText(lastError());
    }
    void TearDown() override {
        if (isStarted())
            audio::free();
    }
    // Builds a path inside the test's temporary directory, which is removed together with its
    // files.
    std::string file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }
    // Stops the layer (closing the file) and reads what came out.
    Pcm finish() {
        // After this the layer is stopped, so a test that plays again must call init again.
        audio::free();
        return korvex::test::readWav(wav_);
    }
    // Polls every 2 ms. On timeout it returns false, so a channel that never ends fails the
    // assertion rather than hanging the test.
    static bool waitStopped(Handle h, int ms = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (channelIsActive(h) != kStopped) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    QTemporaryDir dir_;
    std::string wav_;
};

TEST_F(AudioLayerTest, ToneComesOutAtItsFrequencyAndLength) {
    const std::string tone = file("tone.wav");
    korvex::test::writeToneWav(tone, 440, 1.0);
    const Handle h = streamCreateFile(tone, 0);
    ASSERT_NE(h, 0u) << errorText(lastError());
    std::atomic<int> ends{0};
    // A sync for this handle adds 1 and one for any other handle adds 100, so ends == 1 proves
    // exactly one End sync, on this channel.
    channelSetSync(h, SyncType::End, [&](Handle, Handle ch, std::uint32_t) { ends += ch == h ? 1 : 100; });
    ASSERT_NEAR(channelBytes2Seconds(h, channelGetLength(h)), 1.0, 1e-3);
    ASSERT_TRUE(channelPlay(h, true));
    ASSERT_TRUE(waitStopped(h));
    // Once stopped, the position equals the 1 s length, so the whole file was played.
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 1.0, 0.001);
    Pcm out = finish();
    ASSERT_EQ(out.rate, 44100);
    EXPECT_NEAR(korvex::test::zeroCrossingHz(out.left, 0, out.frames(), out.rate), 440.0, 1.0);
    const std::size_t first = korvex::test::firstLoud(out.left);
    const std::size_t last = korvex::test::lastLoud(out.left);
    ASSERT_NE(first, std::string::npos);
    // The first and last samples above 0.01 should lie 1 s apart, within 5 ms (about 220 frames).
    EXPECT_NEAR(static_cast<double>(last - first) / out.rate, 1.0, 0.005);
    EXPECT_EQ(ends.load(), 1);
}

TEST_F(AudioLayerTest, VolumeAndPanShapeTheOutput) {
    const std::string tone = file("tone.wav");
    korvex::test::writeToneWav(tone, 1000, 0.5);
    // Full volume, then 0.5, then pan hard left, played one after the other.
    struct Case { float volume; float pan; };
    // Each case plays the 0.5 s tone to its end before the next starts. Case k therefore fills
    // output frames k * 22050 to (k + 1) * 22050.
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, -1.0f}};
    for (const Case& c : cases) {
        const Handle h = streamCreateFile(tone, 0);
        ASSERT_NE(h, 0u);
        channelSetAttribute(h, Attrib::Volume, c.volume);
        channelSetAttribute(h, Attrib::Pan, c.pan);
        channelPlay(h, false);
        ASSERT_TRUE(waitStopped(h));
        streamFree(h);
    }
    Pcm out = finish();
    const std::size_t part = 22050;
    // Allows up to 2000 frames of slack for where the three parts sit in the output.
    ASSERT_GE(out.frames(), 3 * part - 2000);
    // Each window covers 10000 frames starting 5000 into its part, away from the edges between
    // plays.
    const std::size_t mid = 5000, len = 10000;
    const double full = korvex::test::rmsDb(out.left, mid, len);
    const double half = korvex::test::rmsDb(out.left, part + mid, len);
    // Half volume halves the amplitude: 20·log10(0.5) = -6.02 dB.
    EXPECT_NEAR(half - full, -6.02, 0.1);
    EXPECT_NEAR(korvex::test::rmsDb(out.left, 2 * part + mid, len), full, 0.1);
    // With hard left pan, left stays at full level and right must be near silence, below -90 dB.
    EXPECT_LT(korvex::test::rmsDb(out.right, 2 * part + mid, len), -90.0);
}

TEST_F(AudioLayerTest, VolumeSlideReachesItsTargetOnTime) {
    const std::string tone = file("tone.wav");
    korvex::test::writeToneWav(tone, 1000, 1.0);
    const Handle h = streamCreateFile(tone, 0);
    ASSERT_NE(h, 0u);
    // Set before playing, the slide starts with the first sample played.
    ASSERT_TRUE(channelSlideAttribute(h, Attrib::Volume, 0.0f, 500));
    EXPECT_TRUE(channelIsSliding(h, Attrib::Volume));
    channelPlay(h, false);
    ASSERT_TRUE(waitStopped(h));
    EXPECT_FALSE(channelIsSliding(h, Attrib::Volume));
    Pcm out = finish();
    const std::size_t start = korvex::test::firstLoud(out.left, 1e-4f);
    ASSERT_NE(start, std::string::npos);
    // The ramp is linear from the first sample: half way it is at -6 dB of the start.
    const double startDb = korvex::test::rmsDb(out.left, start, 441);
    // 11025 frames is 250 ms, half of the slide. Starting the 441-frame window 220 frames early
    // centres it there, where linear gain 0.5 gives -6.02 dB.
    const double midDb = korvex::test::rmsDb(out.left, start + 11025 - 220, 441);
    EXPECT_NEAR(midDb - startDb, -6.02, 0.3);
    // Silent from 500 ms on.
    const std::size_t end = korvex::test::lastLoud(out.left, 1e-3f);
    // The last sample above 1e-3 marks where the volume reached 0, 0.5 s after the first sound.
    EXPECT_NEAR(static_cast<double>(end - start) / out.rate, 0.5, 0.002);
}

TEST_F(AudioLayerTest, FadeToNegativeVolumeReleasesTheChannel) {
    const std::string tone = file("tone.wav");
    korvex::test::writeToneWav(tone, 440, 1.0);
    const Handle h = streamCreateFile(tone, 0);
    std::atomic<bool> freed{false};
    channelSetSync(h, SyncType::Free, [&](Handle, Handle, std::uint32_t) { freed = true; });
    channelPlay(h, false);
    // A slide to a negative volume releases the channel when it ends. The Free sync then sets
    // freed.
    channelSlideAttribute(h, Attrib::Volume, -1.0f, 100);
    // Waits at most 2000 × 2 ms = 4 s for the release.
    for (int i = 0; i < 2000 && !freed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(freed);
    // The released handle is no longer valid, so playing it fails with the handle error.
    EXPECT_FALSE(channelPlay(h, false));
    EXPECT_EQ(lastError(), kErrorHandle);
}

TEST_F(AudioLayerTest, SeekAndPauseKeepThePosition) {
    const std::string tone = file("tone.wav");
    korvex::test::writeToneWav(tone, 440, 2.0, 22050, 1);
    const Handle h = streamCreateFile(tone, 0);
    ASSERT_NE(h, 0u);
    ChannelInfo info;
    ASSERT_TRUE(channelGetInfo(h, info));
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.channels, 1);
    // 2 s × 22050 frames × 1 channel × 2 bytes = 88200 bytes.
    EXPECT_EQ(channelGetLength(h), 2u * 22050 * 2);  // 16-bit mono bytes
    std::atomic<int> setpos{0};
    channelSetSync(h, SyncType::SetPos, [&](Handle, Handle, std::uint32_t) { ++setpos; });
    ASSERT_TRUE(channelSetPosition(h, channelSeconds2Bytes(h, 1.5)));
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 1.5, 1e-3);
    // A position past the 2 s length fails with kErrorPosition and leaves the position at 1.5 s,
    // as the played length below shows.
    EXPECT_FALSE(channelSetPosition(h, channelSeconds2Bytes(h, 5.0)));
    EXPECT_EQ(lastError(), kErrorPosition);
    channelPlay(h, false);
    ASSERT_TRUE(waitStopped(h));
    EXPECT_NEAR(channelBytes2Seconds(h, channelGetPosition(h)), 2.0, 1e-3);
    Pcm out = finish();
    // Half a second came out, mono on both sides.
    const std::size_t first = korvex::test::firstLoud(out.left), last = korvex::test::lastLoud(out.left);
    // Only the last 0.5 s plays after the seek. The span is measured in output frames at out.rate,
    // not at the source's 22050 Hz.
    EXPECT_NEAR(static_cast<double>(last - first) / out.rate, 0.5, 0.005);
    EXPECT_NEAR(korvex::test::rmsDb(out.left, first + 1000, 10000),
                korvex::test::rmsDb(out.right, first + 1000, 10000), 0.01);
    // Only the seek that succeeded fires the SetPos sync.
    EXPECT_EQ(setpos.load(), 1);
}

// A source already at the mixing rate is converted, not resampled: every sample comes out as
// it went in, across chunk edges, the ring's wrap and after a seek, mono on both sides.
TEST_F(AudioLayerTest, SourceAtTheMixingRateComesOutSampleForSample) {
    struct Case {
        int channels;
        double seekSeconds;  // < 0: play from the start
    };
    // Stereo and mono cases, each played from the start and after a seek.
    const Case cases[] = {{2, -1}, {1, -1}, {2, 1.25}, {1, 0.7}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, seek " << c.seekSeconds);
        // The first case runs on the layer SetUp started. Every later case needs init again,
        // because finish() stopped the layer.
        if (!isStarted()) {
            ASSERT_TRUE(init("wav:" + wav_)) << errorText(lastError());
        }
        // Three seconds of noise below half scale, where the 16-bit output gives each value back.
        std::uniform_int_distribution<int> value(-16000, 16000);
        // 3 s of interleaved samples: 132300 values for mono and 264600 for stereo.
        std::vector<std::int16_t> source(static_cast<std::size_t>(3 * 44100 * c.channels));
        for (auto& v : source)
            v = static_cast<std::int16_t>(value(random));
        // The same name is reused in every case. writeBytes truncates, so each case plays only its
        // own noise.
        const std::string in = file("noise.wav");
        korvex::test::writeBytes(in, korvex::test::pcmWavBytes(source, 44100, c.channels));
        const Handle h = streamCreateFile(in, 0);
        ASSERT_NE(h, 0u) << errorText(lastError());
        std::size_t from = 0;
        if (c.seekSeconds >= 0) {
            ASSERT_TRUE(channelSetPosition(h, channelSeconds2Bytes(h, c.seekSeconds)));
            // The first source frame heard after the seek: 1.25 s is frame 55125 and 0.7 s is
            // frame 30870.
            from = static_cast<std::size_t>(std::lround(c.seekSeconds * 44100));
        }
        ASSERT_TRUE(channelPlay(h, false));
        ASSERT_TRUE(waitStopped(h));
        const Pcm out = finish();
        const std::size_t frames = source.size() / static_cast<std::size_t>(c.channels);
        // The output writes whole blocks: the last one is filled up with silence.
        ASSERT_GE(out.frames(), frames - from);
        std::size_t wrong = 0;
        // Output frames past the end of the source must be exact zeros.
        for (std::size_t i = frames - from; i < out.frames(); ++i)
            wrong += out.left[i] != 0.0f || out.right[i] != 0.0f;
        for (std::size_t i = 0; i < frames - from; ++i) {
            const std::size_t at = (from + i) * static_cast<std::size_t>(c.channels);
            const float l = source[at] / 32768.0f;
            // at + channels - 1 selects the right sample for stereo and the same sample again for
            // mono, so mono must appear on both sides.
            const float r = source[at + static_cast<std::size_t>(c.channels) - 1] / 32768.0f;
            // The expected value is divided by 32768 as readWav does, so any change in a sample
            // shows up as a difference.
            if (std::fabs(out.left[i] - l) > 1e-6f || std::fabs(out.right[i] - r) > 1e-6f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// The one-pass conversion gives what libswresample gives for the same samples, for every
// plain format and layout it takes, from any frame on (odd counts leave a tail after the
// vector loops).
TEST(PcmConversion, MatchesTheResamplerForEveryPlainFormat) {
    const AVSampleFormat formats[] = {AV_SAMPLE_FMT_U8,  AV_SAMPLE_FMT_S16,  AV_SAMPLE_FMT_S32,
                                      AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_DBL,  AV_SAMPLE_FMT_U8P,
                                      AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_FLTP,
                                      AV_SAMPLE_FMT_DBLP};
    struct Layout {
        int in, out;
    };
    // Input to output channel counts, including a mono source written to two output channels.
    const Layout layouts[] = {{1, 1}, {1, 2}, {2, 2}, {6, 6}};
    // Conversion starts at frame 5 and covers 37 frames. The odd count leaves a tail after the
    // vector loops.
    constexpr int kFrom = 5, kCount = 37, kTotal = kFrom + kCount;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    // 64-bit integer samples are outside the set the converter takes.
    EXPECT_FALSE(pcmConvertible(AV_SAMPLE_FMT_S64));
    for (const AVSampleFormat format : formats) {
        ASSERT_TRUE(pcmConvertible(format));
        for (const Layout layout : layouts) {
            SCOPED_TRACE(testing::Message() << av_get_sample_fmt_name(format) << " " << layout.in << "->" << layout.out);
            const bool planar = av_sample_fmt_is_planar(format) != 0;
            const int size = av_get_bytes_per_sample(format);
            // Planar data has one plane per channel with one sample per frame, and interleaved
            // data has one plane with in samples per frame. Example: 6-channel S16 needs 6 planes
            // of 84 bytes, or 1 plane of 504 bytes.
            const int planeCount = planar ? layout.in : 1;
            const int perPlane = planar ? 1 : layout.in;
            std::vector<std::vector<std::uint8_t>> planes(static_cast<std::size_t>(planeCount),
                std::vector<std::uint8_t>(static_cast<std::size_t>(kTotal * perPlane * size)));
            // Integer formats keep these random bytes as samples. Float and double formats are
            // overwritten below.
            for (auto& plane : planes) {
                for (auto& b : plane)
                    b = static_cast<std::uint8_t>(byte(random));
                // Floating-point samples stay in -1 … 1, as decoders give them.
                for (int k = 0; k < kTotal * perPlane; ++k) {
                    // (0..255 - 128) / 128 gives values from -1 to 127/128.
                    const double v = static_cast<double>(byte(random) - 128) / 128.0;
                    if (format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP) {
                        const float f = static_cast<float>(v);
                        std::memcpy(plane.data() + static_cast<std::ptrdiff_t>(k) * size, &f, sizeof f);
                    } else if (format == AV_SAMPLE_FMT_DBL || format == AV_SAMPLE_FMT_DBLP) {
                        std::memcpy(plane.data() + static_cast<std::ptrdiff_t>(k) * size, &v, sizeof v);
                    }
                }
            }
            // pcmToFloat takes kFrom itself, while swr_convert has no start argument and gets
            // pointers already advanced by kFrom frames.
            std::vector<const std::uint8_t*> pointers, shifted;
            for (const auto& plane : planes) {
                pointers.push_back(plane.data());
                shifted.push_back(plane.data() + static_cast<std::ptrdiff_t>(kFrom) * perPlane * size);
            }
            // Filled with -9 so that any output slot the conversion leaves unwritten fails the
            // comparison.
            std::vector<float> ours(static_cast<std::size_t>(kCount * layout.out), -9.0f);
            pcmToFloat(pointers.data(), format, layout.in, kFrom, kCount, ours.data(), layout.out);

            // The resampler at one rate, same channels (a mono source doubled afterwards).
            AVChannelLayout chIn{};
            av_channel_layout_default(&chIn, layout.in);
            SwrContext* swr = nullptr;
            // Same layout and rate on both sides, so swr only converts the format, to interleaved
            // float.
            ASSERT_GE(swr_alloc_set_opts2(&swr, &chIn, AV_SAMPLE_FMT_FLT, 44100, &chIn, format, 44100, 0, nullptr), 0);
            ASSERT_GE(swr_init(swr), 0);
            std::vector<float> theirs(static_cast<std::size_t>(kCount * layout.in));
            auto* outPtr = reinterpret_cast<std::uint8_t*>(theirs.data());
            // With no rate change, all 37 frames come out in one call.
            ASSERT_EQ(swr_convert(swr, &outPtr, kCount, shifted.data(), kCount), kCount);
            swr_free(&swr);
            av_channel_layout_uninit(&chIn);
            for (int i = 0; i < kCount; ++i)
                for (int ch = 0; ch < layout.out; ++ch) {
                    // Output channel ch is compared with input channel min(ch, in - 1), so for
                    // mono to stereo both outputs must equal the one input. ASSERT_EQ requires
                    // exact float equality.
                    const float want = theirs[static_cast<std::size_t>(i * layout.in + std::min(ch, layout.in - 1))];
                    ASSERT_EQ(ours[static_cast<std::size_t>(i * layout.out + ch)], want) << "frame " << i << " channel " << ch;
                }
        }
    }
}

TEST_F(AudioLayerTest, ModulesDecodeThroughLibopenmpt) {
    const std::string mod = file("tiny.mod");
    korvex::test::writeBytes(mod, korvex::test::tinyModule());
    // kMusicPrescan is passed when loading, and the length checked below must be over 0.1 s.
    const Handle h = musicLoad(mod, kMusicPrescan);
    ASSERT_NE(h, 0u) << errorText(lastError());
    EXPECT_GT(channelBytes2Seconds(h, channelGetLength(h)), 0.1);
    // The title comes from the module header that tinyModule wrote.
    EXPECT_EQ(channelGetTags(h, TagType::ModuleTitle).value_or(""), "korvex test");
    channelPlay(h, false);
    ASSERT_TRUE(waitStopped(h));
    Pcm out = finish();
    // An RMS above -40 dB over the whole output shows the square wave was audible.
    EXPECT_GT(korvex::test::rmsDb(out.left, 0, out.frames()), -40.0);
}

TEST_F(AudioLayerTest, BadInputFailsWithAReasonAndNeverCrashes) {
    const std::string real = file("real.wav");
    korvex::test::writeToneWav(real, 440, 0.5);
    auto wavBytes = korvex::test::toneWavBytes(440, 0.5);
    struct Case { const char* name; std::vector<std::uint8_t> bytes; };
    std::vector<std::uint8_t> noise(4000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>((i * 7919u) >> 3);
    const Case cases[] = {
        {"empty.mp3", {}},
        {"header-only.wav", {wavBytes.begin(), wavBytes.begin() + 44}},
        {"half-header.wav", {wavBytes.begin(), wavBytes.begin() + 20}},
        {"noise.mp3", noise},
        {"text.ogg", {'h', 'e', 'l', 'l', 'o'}},
        {"module.mod", {noise.begin(), noise.begin() + 1500}},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.name);
        korvex::test::writeBytes(path, c.bytes);
        // Names ending in .mod are opened with musicLoad, and all others with streamCreateFile.
        const bool module = std::string(c.name).ends_with(".mod");
        const Handle h = module ? musicLoad(path, 0) : streamCreateFile(path, 0);
        // Either opening fails and sets an error code, or the handle must play through to
        // kStopped.
        if (h == 0) {
            EXPECT_NE(lastError(), kOk) << c.name;
            continue;
        }
        // Whatever opened must play to an end.
        channelPlay(h, false);
        EXPECT_TRUE(waitStopped(h)) << c.name;
        streamFree(h);
    }
    // Truncated audio plays what is there.
    auto truncated = wavBytes;
    // Half of the file remains, while the header still declares the full data size.
    truncated.resize(truncated.size() / 2);
    const std::string cut = file("cut.wav");
    korvex::test::writeBytes(cut, truncated);
    const Handle h = streamCreateFile(cut, 0);
    ASSERT_NE(h, 0u);
    channelPlay(h, false);
    EXPECT_TRUE(waitStopped(h));
    // A missing file and stale handles.
    EXPECT_EQ(streamCreateFile(file("missing.mp3"), 0), 0u);
    EXPECT_EQ(lastError(), kErrorFileOpen);
    // Handle 0 is never valid.
    EXPECT_FALSE(channelPlay(0, true));
    EXPECT_EQ(lastError(), kErrorHandle);
    streamFree(h);
    // A second free of the same handle fails. The stale handle then reports UINT64_MAX as position
    // and kStopped as state.
    EXPECT_FALSE(streamFree(h));
    EXPECT_EQ(channelGetPosition(h), UINT64_MAX);
    EXPECT_EQ(channelIsActive(h), kStopped);
    // FLAC is not a built-in format.
    const std::string flac = file("tone.flac");
    // libavcodec writes a real FLAC file, so the rejection below comes from the layer, not from
    // bad input.
    ASSERT_TRUE(korvex::test::writeToneEncoded(flac, "flac", 440, 0.5));
    EXPECT_EQ(streamCreateFile(flac, 0), 0u);
    EXPECT_EQ(lastError(), kErrorFileForm);
}

TEST_F(AudioLayerTest, MemoryStreamsTagsDspAndTaps) {
    auto bytes = korvex::test::toneWavBytes(440, 0.5);
    // An ID3v1 tag at the end of the data.
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 5, "Title");
    tag.replace(33, 6, "Artist");
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    const Handle h = streamCreateMemory(bytes.data(), bytes.size(), kSampleFloat);
    bytes.assign(bytes.size(), 0);  // the layer keeps its own copy
    ASSERT_NE(h, 0u) << errorText(lastError());
    EXPECT_EQ(channelGetTags(h, TagType::Id3).value_or("").substr(0, 8), "TAGTitle");
    // With kSampleFloat, 1 s is 44100 frames × 2 channels × 4 bytes = 352800 bytes.
    EXPECT_EQ(channelSeconds2Bytes(h, 1.0), 44100u * 2 * 4);
    // Priority order: 2 runs before 1; the tap sees what the DSPs made.
    std::vector<int> order;
    std::atomic<double> tapPeak{0};
    // Each DSP records only while fewer than two entries exist, so order holds the first two
    // calls.
    channelSetDsp(h, [&](float*, int, int, int) { if (order.size() < 2) order.push_back(1); }, 1);
    channelSetDsp(h, [&](float* s, int frames, int ch, int) {
        if (order.size() < 2) order.push_back(2);
        // Halves every sample, so the 0.5 peak of the tone becomes 0.25.
        for (int i = 0; i < frames * ch; ++i) s[i] *= 0.5f;
    }, 2);
    channelSetTap(h, [&](const float* s, int frames, int ch, int) {
        for (int i = 0; i < frames * ch; ++i)
            tapPeak = std::max<double>(tapPeak, std::fabs(s[i]));
    });
    channelPlay(h, false);
    ASSERT_TRUE(waitStopped(h));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    // The tap sees 0.25, not 0.5, so it runs after both DSPs.
    EXPECT_NEAR(tapPeak.load(), 0.25, 0.01);
    EXPECT_EQ(channelGetLevel(h), 0u);  // stopped
    Pcm out = finish();
    EXPECT_NEAR(*std::max_element(out.left.begin(), out.left.end()), 0.25, 0.01);
}

TEST(AudioErrors, NamesAndStartFailures) {
    // Text is the name followed by the code in brackets. Codes without a name give an empty name.
    EXPECT_EQ(errorText(2), "BASS_ERROR_FILEOPEN (2)");
    EXPECT_EQ(errorText(0), "BASS_OK (0)");
    EXPECT_EQ(errorText(45), "BASS_ERROR_ENDED (45)");
    EXPECT_EQ(errorText(-1), "BASS_ERROR_UNKNOWN (-1)");
    EXPECT_EQ(errorText(12), " (12)");
    EXPECT_EQ(errorText(99), " (99)");
    // Before init, creating a stream fails with kErrorInit.
    EXPECT_EQ(streamCreateFile("/nonexistent.mp3", 0), 0u);
    EXPECT_EQ(lastError(), kErrorInit);
    // A WAV output whose directory does not exist fails with kErrorDriver, and outputError names
    // the path.
    EXPECT_FALSE(init("wav:/nonexistent-dir/x.wav"));
    EXPECT_EQ(lastError(), kErrorDriver);
    EXPECT_NE(outputError().find("/nonexistent-dir/x.wav"), std::string::npos);
    EXPECT_FALSE(init("speakers"));
    // The error is per thread.
    std::thread([] { EXPECT_EQ(lastError(), kOk); }).join();
    ASSERT_TRUE(init("null:fast"));
    // A second init while the layer is started fails with kErrorAlready.
    EXPECT_FALSE(init("null:fast"));
    EXPECT_EQ(lastError(), kErrorAlready);
    DeviceInfo info;
    ASSERT_TRUE(getDeviceInfo(info));
    EXPECT_EQ(info.rate, 44100);
    audio::free();
}

// A real-time output with nothing to play gets no blocks of silence (an idle player wakes no
// thread), and playing starts it again at once.
TEST(AudioIdleOutput, NothingPlayingWritesNothingAndPlayWakesTheOutput) {
    QTemporaryDir dir;
    // "null" without ":fast" is the real-time null output.
    ASSERT_TRUE(init("null")) << errorText(lastError());
    std::atomic<int> blocks{0};
    // Counts every block the output writes. The tap runs on the output's thread, which is why the
    // counter is atomic.
    setOutputTap([&](const float*, int, int, int) { ++blocks; });
    // Nothing can be waited for here: the output must stay silent for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(blocks.load(), 0);

    const std::string tone = dir.filePath(QStringLiteral("tone.wav")).toStdString();
    korvex::test::writeToneWav(tone, 440, 0.5);
    const Handle h = streamCreateFile(tone, 0);
    ASSERT_NE(h, 0u) << errorText(lastError());
    ASSERT_TRUE(channelPlay(h, true));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (channelIsActive(h) != kStopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(channelIsActive(h), kStopped);
    // The tone played, so blocks were written again after the idle period.
    EXPECT_GE(blocks.load(), 5);  // half a second in blocks of 100 ms

    // Played out: the output rests again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int settled = blocks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(blocks.load(), settled);
    setOutputTap({});
    audio::free();
}

// A real-time output that Play wakes does not put a block of silence before the sound of a
// channel whose decoder is a moment late: it waits for the first chunk.
TEST(AudioIdleOutput, FirstBlockAfterPlayCarriesTheSound) {
    ASSERT_TRUE(init("null")) << errorText(lastError());
    std::atomic<bool> played{false};
    // The callback cannot return until played is set, and then takes 5 more ms before filling
    // every sample with 0.25.
    const Handle h = streamCreate(44100, 2, 0, [&](float* out, int frames) {
        // The decoder's first read ends a few milliseconds after Play, as on a busy machine.
        while (!played.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.25f);
        return frames;
    });
    ASSERT_NE(h, 0u) << errorText(lastError());
    std::mutex m;
    // Guarded by m because the tap writes from the output thread while this thread reads.
    std::vector<bool> loud;  // per block written
    setOutputTap([&](const float* s, int frames, int channels, int) {
        bool any = false;
        for (int i = 0; i < frames * channels && !any; ++i)
            any = std::fabs(s[i]) > 0.1f;
        std::lock_guard lock(m);
        loud.push_back(any);
    });
    // Set before channelPlay, so the decoder's first chunk arrives about 5 ms after Play.
    played = true;
    ASSERT_TRUE(channelPlay(h, false));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard lock(m);
            // Stops after two blocks or after 10 s. The assertions below fail in the timeout case.
            if (loud.size() >= 2 || std::chrono::steady_clock::now() > until)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The tap is removed and the layer freed before loud is read without the lock.
    setOutputTap({});
    streamFree(h);
    audio::free();
    ASSERT_GE(loud.size(), 2u);
    // A value above 0.1 in each of the first two blocks shows no silent block came before the
    // sound.
    EXPECT_TRUE(loud[0]);
    EXPECT_TRUE(loud[1]);
}

TEST(AudioOutputChoice, EnvironmentOverridesTheSetting) {
    // With the variable unset, an empty setting gives "pulse" and any other setting is returned as
    // is.
    unsetenv("KORVEX_AUDIO_OUTPUT");
    EXPECT_EQ(effectiveOutput(""), "pulse");
    EXPECT_EQ(effectiveOutput("null"), "null");
    // The third argument 1 overwrites any existing value. The variable is removed again at the
    // end, so later tests see no override.
    setenv("KORVEX_AUDIO_OUTPUT", "wav:/tmp/x.wav", 1);
    EXPECT_EQ(effectiveOutput("pulse"), "wav:/tmp/x.wav");
    unsetenv("KORVEX_AUDIO_OUTPUT");
}

} // namespace
