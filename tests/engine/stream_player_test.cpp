// The stream player over the audio layer: opens, transport, Status, fades, titles,
// plug-ins, bad files; what came out is read back from the wav-file output.
#include "audio_fixtures.h"
#include "engine/audio/audio.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "engine/plugin_patterns.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace korvex;
using korvex::test::Pcm;

namespace {

// A program folder, the library started on `output` with the plug-ins `pluginIni` lists.
class PlayerTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary program folder; the player exists only once start() has
    // run.
    void SetUp() override { folder_ = std::make_unique<test::TempProgramFolder>(); }
    // Drops the player and stops the library, installs the built decoder plug-in under its own
    // name and as tagsx.so, writes plugin.ini, then restarts on output. Old copies are removed
    // first because QFile::copy does not overwrite. The environment variable is cleared so that
    // outputSetting alone chooses the output.
    void start(const QString& output, const QByteArray& pluginIni = "korvex_ffdec.so\r\n") {
        player_.reset();
        QDir().mkpath(folder_->file(QStringLiteral("plugin")));
        const QString built = QStringLiteral(KORVEX_PROGRAM_DIR "/plugin/korvex_ffdec.so");
        ASSERT_TRUE(QFile::exists(built));
        QFile::remove(folder_->file(QStringLiteral("plugin/korvex_ffdec.so")));
        ASSERT_TRUE(QFile::copy(built, folder_->file(QStringLiteral("plugin/korvex_ffdec.so"))));
        QFile::remove(folder_->file(QStringLiteral("plugin/tagsx.so")));
        // Not checked: tagsx.so matters only when plugin.ini lists it.
        QFile::copy(built, folder_->file(QStringLiteral("plugin/tagsx.so")));
        folder_->write(QStringLiteral("plugin/plugin.ini"), pluginIni);
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = output;
        player_ = std::make_unique<ShapedStreamPlayer>();
        // An empty startError means the library started.
        ASSERT_TRUE(StreamPlayer::startError().isEmpty()) << StreamPlayer::startError().toStdString();
    }
    void startWav() { start(QStringLiteral("wav:") + path("out.wav")); }
    // The player goes before the library it plays through.
    void TearDown() override {
        player_.reset();
        AudioLibrary::stop();
    }
    QString path(const char* name) const { return folder_->file(QString::fromUtf8(name)); }
    std::string spath(const char* name) const { return path(name).toStdString(); }
    // The player and the library are stopped before out.wav is read back.
    Pcm finish() {
        player_.reset();
        AudioLibrary::stop();
        return test::readWav(spath("out.wav"));
    }
    // Polls the status while processing Qt events, and gives false after ms milliseconds.
    bool waitStatus(int status, int ms = 5000) {
        return QTest::qWaitFor([&] { return player_->status() == status; }, ms);
    }
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<ShapedStreamPlayer> player_;
};

TEST_F(PlayerTest, PlaysAToneAtItsPitchAndVolumeAndSignalsTheEnd) {
    startWav();
    // One second of 440 Hz at 44.1 kHz, stereo, amplitude 0.5.
    test::writeToneWav(spath("tone.wav"), 440, 1.0, 44100, 2, 0.5);
    QSignalSpy ends(player_.get(), &StreamPlayer::ended);
    QSignalSpy plays(player_.get(), &StreamPlayer::started);
    // 150 is clamped to 100.
    player_->setVolume(150);
    EXPECT_EQ(player_->volume(), 100);
    player_->setVolume(50);
    player_->play(path("tone.wav"));
    ASSERT_NE(player_->channel, 0u);
    EXPECT_EQ(player_->kHz(), 44100);
    EXPECT_EQ(player_->channelCount(), 2);
    EXPECT_EQ(player_->channelsText(), QStringLiteral("stereo"));
    EXPECT_EQ(player_->lengthText(), QStringLiteral("00:01"));
    EXPECT_EQ(player_->kbps(), 1412);  // the header counts too
    EXPECT_EQ(player_->title, QStringLiteral("tone.wav"));
    ASSERT_TRUE(ends.wait(5000));
    // ended carries the serial of the item that ended as its first argument.
    EXPECT_EQ(ends.takeFirst().at(0).toULongLong(), player_->serial());
    EXPECT_EQ(plays.size(), 1);
    EXPECT_EQ(player_->status(), -1); // the end stops, and stopping frees
    Pcm out = finish();
    const std::size_t first = test::firstLoud(out.left);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NEAR(test::zeroCrossingHz(out.left, first, out.frames(), out.rate), 440.0, 1.0);
    // From the first to the last loud sample should span one second, within 5 ms.
    EXPECT_NEAR(static_cast<double>(test::lastLoud(out.left) - first) / out.rate, 1.0, 0.005);
    // Volume 50 is -6 dB of the source's level (a sine of amplitude 0.5: -9.03 dB RMS).
    EXPECT_NEAR(test::rmsDb(out.left, first + 1000, 20000), -9.03 - 6.02, 0.1);
}

TEST_F(PlayerTest, StatusFollowsTheTransport) {
    start(QStringLiteral("null"));
    test::writeToneWav(spath("tone.wav"), 440, 3.0);
    // The status codes this test walks through: -1 nothing open, 0 opened, 1 playing, 2 paused.
    EXPECT_EQ(player_->status(), -1);
    EXPECT_EQ(player_->lengthSeconds(), 0.0);
    player_->openFile(path("tone.wav"));
    EXPECT_EQ(player_->status(), 0);
    player_->play(path("tone.wav"));
    EXPECT_EQ(player_->status(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player_->positionSeconds() > 0.25; }, 10000));
    player_->pause();
    EXPECT_EQ(player_->status(), 2);
    const double pausedAt = player_->positionSeconds();
    EXPECT_GT(pausedAt, 0.2);
    QTest::qWait(200);  // a sleep: a paused position must not move, there is nothing to wait for
    EXPECT_NEAR(player_->positionSeconds(), pausedAt, 1e-6);
    // Play with the same name on a paused player resumes where it stopped.
    player_->play(path("tone.wav"));
    EXPECT_EQ(player_->status(), 1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return player_->positionSeconds() > pausedAt + 0.1; }, 10000));
    EXPECT_GT(player_->positionSeconds(), pausedAt + 0.1);
    player_->pause();
    player_->pause(); // the toggle resumes
    EXPECT_EQ(player_->status(), 1);
    // Stopped but still open: Play restarts from 0.
    player_->freeOnStop = false;
    player_->stop();
    EXPECT_EQ(player_->status(), 0);
    player_->play(path("tone.wav"));
    EXPECT_LT(player_->positionSeconds(), 0.1);
    // A seek to 2.0 s shows as "00:02".
    player_->setPositionSeconds(2.0);
    EXPECT_EQ(player_->positionText(), QStringLiteral("00:02"));
    player_->freeOnStop = true;
    player_->stop();
    EXPECT_EQ(player_->status(), -1);
    EXPECT_EQ(player_->channel, 0u);
}

TEST_F(PlayerTest, ChoosesTheDecoderByNameAndExtension) {
    start(QStringLiteral("null:fast"), QByteArray());
    test::writeBytes(spath("TINY.MOD"), test::tinyModule());
    test::writeToneWav(spath("tone.wav"), 440, 0.2);
    QFile::copy(path("tone.wav"), path("tone.txt"));
    // loaded, channel and radio are the player's expected state after opening; ctype is checked
    // only when a channel exists.
    struct Case { QString name; bool loaded; bool channel; bool radio; int ctype; };
    const Case cases[] = {
        {path("TINY.MOD"), true, true, false, 3},       // extension lower-cased first
        {path("tone.wav"), true, true, false, 1},
        {path("tone.txt"), true, false, false, 0},      // not an audio extension
        {path("missing.mp3"), true, false, false, 0},
        {QStringLiteral("mms://127.0.0.1:1/x.mp3"), true, false, true, 0}, // the MMS schemes:
        {QStringLiteral("MMSH://127.0.0.1:1/x"), true, false, true, 0},    // addresses
        {QStringLiteral("mmsx.mp3"), true, false, false, 0},               // a file name
        {QStringLiteral("mss://127.0.0.1:1/x"), true, false, true, 0},     // "mss": an address
        {QStringLiteral("HTTPS://127.0.0.1:1/x"), true, false, true, 0},   // an address
        {QStringLiteral("abc"), false, false, false, 0},                   // too short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Clears the previous case's item before each open.
        player_->reset();
        player_->openFile(c.name);
        // Modules and addresses open on the player's worker.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player_->opening(); }, 10000));
        EXPECT_EQ(player_->loaded, c.loaded);
        EXPECT_EQ(player_->channel != 0, c.channel);
        EXPECT_EQ(player_->isAddress(), c.radio);
        audio::ChannelInfo info;
        if (c.channel && audio::channelGetInfo(player_->channel, info)) {
            EXPECT_EQ(info.ctype, c.ctype);
        }
        // Calls on channel 0 do nothing.
        player_->play(c.name);
        // Even without a channel, the length is never negative.
        EXPECT_GE(player_->lengthSeconds(), 0.0);
    }
}

TEST_F(PlayerTest, FlacPlaysOnlyWithTheDecoderPluginListed) {
    start(QStringLiteral("null:fast"), QByteArray("korvex_ffdec.so\r\ntagsx.so\r\n"));
    // The plug-in is listed twice under two names, but "*.flac" appears once.
    EXPECT_TRUE(PluginPatterns().contains(QStringLiteral("*.flac")));
    EXPECT_EQ(PluginPatterns().count(QStringLiteral("*.flac")), 1);  // tagsx.so is skipped by name
    EXPECT_TRUE(AudioPatterns().startsWith(QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff *.mo3;")));
    ASSERT_TRUE(test::writeToneEncoded(spath("tone.flac"), "flac", 440, 0.5));
    player_->openFile(path("tone.flac"));
    EXPECT_NE(player_->channel, 0u);
    EXPECT_NEAR(player_->lengthSeconds(), 0.5, 0.01);

    // Restarted with an empty plug-in list, so nothing can decode FLAC.
    start(QStringLiteral("null:fast"), QByteArray());
    EXPECT_TRUE(PluginPatterns().isEmpty());
    ASSERT_TRUE(test::writeToneEncoded(spath("tone.flac"), "flac", 440, 0.5));
    player_->openFile(path("tone.flac"));
    EXPECT_TRUE(player_->loaded);
    // The file is taken as loaded, but no decoder gave it a channel.
    EXPECT_EQ(player_->channel, 0u);
}

TEST_F(PlayerTest, BrokenFilesNeverCrashAndLeaveChannelZero) {
    start(QStringLiteral("null:fast"));
    auto wav = test::toneWavBytes(440, 0.3);
    // Empty files, truncated headers and random bytes behind audio extensions.
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"empty.mp3", {}},
        {"empty.flac", {}},
        {"truncated.flac", {'f', 'L', 'a', 'C', 0, 0}},
        {"garbage.ogg", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"text.wav", {'R', 'I', 'F', 'F', 'x'}},
        {"broken.xm", {'E', 'x', 't', 'e', 'n', 'd', 'e', 'd'}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        test::writeBytes(spath(name), bytes);
        player_->play(path(name));
        // Each broken file still counts as loaded, with no channel, position 0 and level 0.
        EXPECT_TRUE(player_->loaded);
        EXPECT_EQ(player_->channel, 0u);
        EXPECT_EQ(player_->positionSeconds(), 0.0);
        player_->readLevel(true);
        EXPECT_EQ(player_->levels.left, 0.0);
        player_->stop();
    }
    // A WAV named .mp3 is opened by what it holds.
    test::writeBytes(spath("really-wav.mp3"), wav);
    QSignalSpy ends(player_.get(), &StreamPlayer::ended);
    player_->play(path("really-wav.mp3"));
    EXPECT_NE(player_->channel, 0u);
    EXPECT_TRUE(ends.wait(5000));
}

TEST_F(PlayerTest, TitleComesFromTheId3v1Tag) {
    start(QStringLiteral("null:fast"));
    auto bytes = test::toneWavBytes(440, 0.2);
    // A 128-byte ID3v1 tag appended to the file: "TAG" at 0, the title from byte 3 and the artist
    // from byte 33.
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 7, "Song  A");
    tag.replace(33, 8, "The Band");
    std::vector<std::uint8_t> tagged = bytes;
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    test::writeBytes(spath("tagged.wav"), tagged);
    player_->openFile(path("tagged.wav"));
    // The title takes the form "artist - title", keeping the double space inside the title.
    EXPECT_EQ(player_->title, QStringLiteral("The Band - Song  A"));
    EXPECT_EQ(QByteArray(player_->id3v1.id, 3), QByteArray("TAG"));
    // A one-letter artist is not enough: the file name stands.
    tag.replace(33, 8, std::string("X\0\0\0\0\0\0\0", 8));
    tagged = bytes;
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    test::writeBytes(spath("short.wav"), tagged);
    player_->openFile(path("short.wav"));
    EXPECT_EQ(player_->title, QStringLiteral("short.wav"));
    test::writeBytes(spath("plain.wav"), bytes);
    player_->openFile(path("plain.wav"));
    // A file without a tag gives "non" as the tag id.
    EXPECT_EQ(QByteArray(player_->id3v1.id, 3), QByteArray("non"));
}

TEST_F(PlayerTest, OverlappingFadeKeepsTheOldItemGoingAndReleasesIt) {
    start(QStringLiteral("wav-rt:") + path("out.wav"));  // real time: the UI steps take time
    test::writeToneWav(spath("a.wav"), 440, 3.0);
    test::writeToneWav(spath("b.wav"), 1000, 2.0);
    const OpenOptions noEnd{.endSync = false};
    player_->play(path("a.wav"), noEnd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player_->positionSeconds() > 0.05; }, 5000));
    const audio::Handle old = player_->channel;
    // Hands the playing channel to its own fade, leaving player_->channel at 0, so the next play
    // opens beside the fading item instead of stopping it.
    player_->fadeOutBeside(1000);
    EXPECT_EQ(player_->channel, 0u);
    player_->play(path("b.wav"), noEnd);
    // The faded channel is released by its own fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio::channelIsActive(old) == audio::kStopped &&
                                             !audio::channelPlay(old, false); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return audio::channelIsActive(player_->channel) == audio::kStopped; }, 5000));
    Pcm out = finish();
    // Where the new item starts, the old one still sounds; a fade later only the new one.
    const std::size_t win = 2205;
    std::size_t onset = std::string::npos;
    for (std::size_t i = 0; i + win < out.frames(); i += win / 4)
        if (test::goertzel(out.left, i, win, out.rate, 1000) > 0.05) {
            onset = i;
            break;
        }
    ASSERT_NE(onset, std::string::npos);
    EXPECT_GT(test::goertzel(out.left, onset, win, out.rate, 440), 0.005);
    // 48000 frames is at least a second at any rate up to 48 kHz, so it lies past the 1000 ms
    // fade.
    EXPECT_LT(test::goertzel(out.left, onset + 48000, win, out.rate, 440), 1e-4);
    EXPECT_GT(test::goertzel(out.left, onset + 48000, win, out.rate, 1000), 0.1);
}

} // namespace

namespace {

TEST_F(PlayerTest, SuspendResumeLevelsAndMemoryItems) {
    start(QStringLiteral("null"));
    test::writeToneWav(spath("tone.wav"), 440, 3.0, 44100, 2, 0.5);
    player_->setVolume(50);
    player_->play(path("tone.wav"));
    // The level is measured on what the output has taken; wait until it has taken some.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            player_->readLevel(false);
            return player_->positionSeconds() > 0.1 && player_->levels.left > 0.0;
        },
        10000));
    player_->readLevel(false);
    // The readings below differ by the factor of two that volume 50 applies, 0.5 against 0.25.
    EXPECT_NEAR(player_->levels.left, 0.5, 0.02);
    player_->readLevel(true);
    EXPECT_NEAR(player_->levels.right, 0.25, 0.01);

    // Suspend and resume (a device change) keep the place and the playing state; switching
    // floating-point processing goes through the same steps.
    EXPECT_TRUE(player_->floatProcessing());
    const double before = player_->positionSeconds();
    // Switching is checked to keep the position within 0.1 s and the playing status.
    player_->setFloatProcessing(false);
    EXPECT_FALSE(player_->floatProcessing());
    EXPECT_EQ(player_->status(), 1);
    EXPECT_NEAR(player_->positionSeconds(), before, 0.1);
    audio::ChannelInfo info;
    ASSERT_TRUE(audio::channelGetInfo(player_->channel, info));
    // After the switch, the channel no longer carries the float-sample flag.
    EXPECT_EQ(info.flags & audio::kSampleFloat, 0u);
    player_->pause();
    // Suspending a paused item frees it (status -1) but keeps 2 in suspendedStatus, which resume
    // restores.
    player_->suspend();
    EXPECT_EQ(player_->status(), -1);
    EXPECT_EQ(player_->suspendedStatus, 2);
    player_->resume();
    EXPECT_EQ(player_->status(), 2); // it was paused: it stays paused
    EXPECT_NEAR(player_->positionSeconds(), before, 0.1);
    player_->setFloatProcessing(true);

    // An item from memory: no title step, and Play with a name switches back to files.
    const auto bytes = test::toneWavBytes(1000, 0.3);
    const QByteArray memory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    QSignalSpy ends(player_.get(), &StreamPlayer::ended);
    player_->play(&memory);
    EXPECT_TRUE(player_->isMemory());
    EXPECT_NE(player_->channel, 0u);
    EXPECT_EQ(player_->status(), 1);
    // The in-memory item is 0.3 s long, so its end comes well inside 3 s.
    EXPECT_TRUE(ends.wait(3000));
    // Playing by name leaves memory mode.
    player_->play(path("tone.wav"));
    EXPECT_FALSE(player_->isMemory());
    EXPECT_EQ(player_->status(), 1);
}

} // namespace
