// The player core without a window: commands as methods over the real stream player on the
// null and wav-file outputs, checked through the snapshot it announces and what came out.
#include "player_fixture.h"

#include "core/fields.h"
#include "core/lang/interface_texts.h"
#include "engine/audio/audio.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "engine/equalizer/equalizer.h"
#include "engine/plugin_patterns.h"
#include "playback/player_core.h"
#include "playback/video_output.h"
#include "playlists/now_playing.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace korvex;
using test::readWav;
using test::toneLevel;
using test::writeTone;

namespace {

// A core with its stream player, equalizer and now-playing list, on a throw-away folder.
class CoreRig {
public:
    explicit CoreRig(const QString& output, VideoOutput* video = nullptr) {
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = output;
        player = std::make_unique<ShapedStreamPlayer>();
        eq = std::make_unique<Equalizer>(player.get());
        player->afterOpen = [this] { eq->applyToChannel(); };
        PlayerCore::Parts parts;
        parts.nowPlaying = &list;
        parts.player = player.get();
        parts.equalizer = eq.get();
        parts.video = video;
        parts.fileTypes = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
        core = std::make_unique<PlayerCore>(std::move(parts));
        QObject::connect(core.get(), &PlayerCore::itemStarted, [this](const QString& item) { started << item; });
        QObject::connect(core.get(), &PlayerCore::changed, [this](const PlayerSnapshot& s, PlayerCore::Changes) {
            states << s.playStateText();
        });
    }
    ~CoreRig() {
        core.reset();
        player->afterOpen = nullptr;
        eq.reset();
        player.reset();
        AudioLibrary::stop();
    }

    QString tone(const char* name, double hz, double seconds) {
        const QString path = folder.file(QString::fromUtf8(name));
        writeTone(path, hz, seconds);
        return path;
    }
    void queue(const QStringList& paths) {
        for (const QString& p : paths)
            list.append(QFileInfo(p).completeBaseName(), QString(), QString(), p);
    }
    const PlayerSnapshot& s() const { return core->snapshot(); }
    bool waitState(PlayState state, int ms = 10000) {
        return QTest::qWaitFor([&] { return s().state == state; }, ms);
    }

    test::TempProgramFolder folder;
    NowPlayingList list;
    std::unique_ptr<ShapedStreamPlayer> player;
    std::unique_ptr<Equalizer> eq;
    std::unique_ptr<PlayerCore> core;
    QStringList started;
    QStringList states;
};

} // namespace

TEST(PlayerCore, PlayPauseResumeStopAndPlayAgain) {
    CoreRig r(QStringLiteral("null"));
    const QString a = r.tone("first.wav", 440, 1.5);
    r.queue({a, r.tone("second.wav", 660, 1.5)});

    // Nothing opened yet: play starts the first entry.
    r.core->play();
    EXPECT_EQ(r.s().state, PlayState::Playing);
    EXPECT_EQ(r.s().currentItem, a);
    EXPECT_EQ(r.player->status(), 1);
    EXPECT_EQ(r.s().title, QStringLiteral("first.wav"));  // no tags: the file name
    EXPECT_EQ(r.s().status, QStringLiteral("first.wav"));
    EXPECT_EQ(r.s().caption, QStringLiteral("first.wav- Velmoran Media Player"));
    EXPECT_EQ(r.s().coverFile, a);

    r.core->pause();
    EXPECT_EQ(r.s().playStateText(), QStringLiteral("pause"));
    EXPECT_EQ(r.player->status(), 2);
    r.core->pause();  // pausing a paused item changes nothing
    EXPECT_EQ(r.player->status(), 2);

    r.core->play();  // resumes the same item
    EXPECT_EQ(r.s().state, PlayState::Playing);
    EXPECT_EQ(r.player->status(), 1);
    EXPECT_EQ(r.s().currentItem, a);

    r.core->stop();
    EXPECT_EQ(r.s().playStateText(), QStringLiteral("stop"));
    EXPECT_EQ(r.player->status(), -1);

    r.core->play();  // after stop the same item opens again
    EXPECT_EQ(r.player->status(), 1);
    EXPECT_EQ(r.player->filename(), a);
    EXPECT_EQ(r.states, QStringList({QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("play"),
                                     QStringLiteral("stop"), QStringLiteral("play")}));
}

TEST(PlayerCore, NextAndPreviousWalkTheQueueAndDoNothingAtItsEnds) {
    CoreRig r(QStringLiteral("null"));
    const QStringList files = {r.tone("a.wav", 300, 1.5), r.tone("b.wav", 400, 1.5), r.tone("c.wav", 500, 1.5)};
    r.queue(files);
    r.core->play();
    struct Step {
        void (PlayerCore::*command)();
        int index;
    };
    const Step steps[] = {
        {&PlayerCore::previous, 0},  // at the first entry: nothing
        {&PlayerCore::next, 1},
        {&PlayerCore::next, 2},
        {&PlayerCore::next, 2},      // at the last entry: nothing
        {&PlayerCore::previous, 1},
    };
    for (const Step& step : steps) {
        (r.core.get()->*step.command)();
        EXPECT_EQ(r.list.currentIndex(), step.index);
        EXPECT_EQ(r.s().currentItem, files[step.index]);
    }
    // The refused steps opened nothing.
    EXPECT_EQ(r.started, QStringList({files[0], files[1], files[2], files[1]}));
}

TEST(PlayerCore, TheEndOfAnItemAdvancesAndStopsAfterTheLast) {
    CoreRig r(QStringLiteral("null:fast"));
    const QStringList files = {r.tone("a.wav", 300, 0.5), r.tone("b.wav", 400, 0.5), r.tone("c.wav", 500, 0.5)};
    r.queue(files);
    r.list.playRow(0);
    ASSERT_TRUE(r.waitState(PlayState::Stopped));
    EXPECT_EQ(r.started, files);
    EXPECT_EQ(r.list.currentIndex(), 2);
}

TEST(PlayerCore, RepeatReplaysAndShuffleAndRepeatExcludeEachOther) {
    CoreRig r(QStringLiteral("null:fast"));
    const QStringList files = {r.tone("a.wav", 300, 0.3), r.tone("b.wav", 400, 0.3)};
    r.queue(files);
    r.core->setShuffle(true);
    r.core->setRepeat(true);
    EXPECT_TRUE(r.s().repeat);
    EXPECT_FALSE(r.s().shuffle);
    EXPECT_TRUE(r.list.repeat());
    EXPECT_FALSE(r.list.shuffle());
    r.list.playRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.started.size() >= 3; }, 10000));
    r.core->setRepeat(false);
    EXPECT_EQ(r.started.mid(0, 3), QStringList({files[1], files[1], files[1]}));
}

// The end notice of an item that was replaced before the notice was handled must not advance
// the queue past the new item.
TEST(PlayerCore, ALateEndNoticeOfThePreviousItemIsDropped) {
    CoreRig r(QStringLiteral("null"));
    const QStringList files = {r.tone("a.wav", 300, 0.2), r.tone("b.wav", 400, 2.0), r.tone("c.wav", 500, 2.0)};
    r.queue(files);
    r.list.playRow(0);
    const audio::Handle first = r.player->channel;
    ASSERT_NE(first, 0u);
    // A sync set after the player's own runs after it on the notification thread: once it has
    // run, the player's end notice is queued to this thread and not handled yet.
    std::atomic<bool> ended{false};
    audio::channelSetSync(first, audio::SyncType::End, [&](audio::Handle, audio::Handle, std::uint32_t) { ended = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // no events handled here
    ASSERT_TRUE(ended.load());

    r.list.playRow(1);  // the next item opens before the old notice is handled
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(r.list.currentIndex(), 1);
    EXPECT_EQ(r.s().currentItem, files[1]);
    EXPECT_EQ(r.s().state, PlayState::Playing);
    EXPECT_EQ(r.started, QStringList({files[0], files[1]}));
}

TEST(PlayerCore, SeekLandsWhereAskedAndIsRefusedWhereThereIsNothingToSeek) {
    CoreRig r(QStringLiteral("null"));
    r.queue({r.tone("long.wav", 440, 4.0)});
    r.core->seek(2);  // nothing open
    EXPECT_EQ(r.s().position, 0);
    r.core->play();
    r.core->onPositionTick();
    EXPECT_EQ(r.s().length, 4);
    EXPECT_TRUE(r.s().seekable);
    r.core->seek(3);
    EXPECT_EQ(r.s().position, 3);
    EXPECT_NEAR(r.player->positionSeconds(), 3.0, 0.3);
    r.core->beginSeekDrag();  // while a bar is dragged only its release seeks
    r.core->seek(1);
    EXPECT_NEAR(r.player->positionSeconds(), 3.0, 0.3);
    r.core->endSeekDrag();
    r.core->seek(99);  // past the end: the end
    EXPECT_EQ(r.s().position, 4);
}

// The position is read every second while an item plays; paused or stopped nothing moves, so
// the timer rests and the command reads the position it leaves behind itself.
TEST(PlayerCore, PositionTimerRunsOnlyWhileAnItemPlays) {
    CoreRig r(QStringLiteral("null"));
    r.queue({r.tone("long.wav", 440, 4.0)});
    EXPECT_FALSE(r.core->positionTimer().isActive());
    r.core->startStatusWatch();
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.core->crossfadeWatch().isActive()); // the crossfade watch waits for the position

    r.core->play();
    EXPECT_TRUE(r.core->positionTimer().isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.player->positionSeconds() >= 1.2; }, 10000));
    r.core->pause();
    EXPECT_FALSE(r.core->positionTimer().isActive());
    EXPECT_EQ(r.s().position, static_cast<int>(r.player->positionSeconds()));
    EXPECT_GE(r.s().position, 1);
    EXPECT_EQ(r.s().positionText, FormatSeconds(r.player->positionSeconds()));

    r.core->play();
    EXPECT_TRUE(r.core->positionTimer().isActive());
    r.core->stop();
    EXPECT_FALSE(r.core->positionTimer().isActive());
    EXPECT_EQ(r.s().position, 0);
    EXPECT_EQ(r.s().positionText, FormatSeconds(0));
}

// Balance −100 leaves only the left channel, +100 only the right; the volume scales both.
TEST(PlayerCore, BalanceAndVolumeReachTheOutput) {
    struct Case {
        int volume, balance;
        double left, right;
    };
    const Case cases[] = {{100, 0, 0.5, 0.5}, {50, 0, 0.25, 0.25}, {100, -100, 0.5, 0.0}, {100, 100, 0.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
        test::TempProgramFolder out;
        const QString wav = out.file(QStringLiteral("out.wav"));
        {
            CoreRig r(QStringLiteral("wav:") + wav);
            r.queue({r.tone("a.wav", 440, 1.0)});
            r.core->setVolume(c.volume);
            r.core->setBalance(c.balance);
            EXPECT_EQ(r.s().volume, c.volume);
            EXPECT_EQ(r.s().balance, c.balance);
            r.core->play();
            ASSERT_TRUE(r.waitState(PlayState::Stopped));
        }
        const test::WavData pcm = readWav(wav);
        ASSERT_EQ(pcm.channels, 2);
        const size_t mid = pcm.left.size() / 2;
        const size_t n = static_cast<size_t>(pcm.rate / 10);
        EXPECT_NEAR(toneLevel(pcm.left, pcm.rate, mid, n, 440), c.left, 0.03);
        EXPECT_NEAR(toneLevel(pcm.right, pcm.rate, mid, n, 440), c.right, 0.03);
    }
}

TEST(PlayerCore, RoadsFollowTheItemNameAndRefusedItemsAreNotStarted) {
    CoreRig r(QStringLiteral("null"));
    QDir().mkpath(r.folder.file(QStringLiteral("http")));
    const QString httpFolder = r.folder.file(QStringLiteral("http/a.wav"));
    writeTone(httpFolder, 440, 1.0);
    const QString video = r.folder.file(QStringLiteral("clip.MP4"));
    writeTone(video, 440, 1.0);
    const QString gone = r.folder.file(QStringLiteral("gone.wav"));

    struct Case {
        QString item;
        bool plays;
        ItemOrigin origin;
    };
    const Case cases[] = {
        {httpFolder, true, ItemOrigin::Address},  // a local path holding "http"
        {video, false, ItemOrigin::Local},        // video: refused with a notice
        {gone, false, ItemOrigin::Local},         // a file that no longer exists
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        r.started.clear();
        EXPECT_EQ(r.core->open(c.item, OpenContext::asStation(false)), c.plays);
        EXPECT_EQ(r.s().origin, c.origin);
        EXPECT_EQ(r.s().state == PlayState::Playing, c.plays);
        EXPECT_EQ(r.started, c.plays ? QStringList{c.item} : QStringList{});
    }
    EXPECT_EQ(r.player->status(), -1);
    r.core->open(video);
    EXPECT_TRUE(r.s().status.startsWith(QStringLiteral("clip.MP4")));
    EXPECT_TRUE(r.s().status.endsWith(itext(417)));
}

// Crossfade, overlapping: the next item starts at length − lead while the old one fades
// under it. Fading out first: the old item fades to silence before the new one sounds, and
// the window's thread keeps running meanwhile.
TEST(PlayerCore, CrossfadeKindsReadFromTheOutput) {
    struct Case {
        CrossfadeKind kind;
        bool overlapHeard;
    };
    for (const Case c : {Case{CrossfadeKind::Overlap, true}, Case{CrossfadeKind::FadeOutFirst, false}}) {
        SCOPED_TRACE(c.overlapHeard ? "overlap" : "fade out first");
        test::TempProgramFolder out;
        const QString wav = out.file(QStringLiteral("out.wav"));
        int longestGapMs = 0;
        {
            CoreRig r(QStringLiteral("wav-rt:") + wav);
            const QStringList files = {r.tone("a.wav", 440, 3.0), r.tone("b.wav", 880, 4.0)};
            r.queue(files);
            CrossfadeSettings x;
            x.on = true;
            x.kind = c.kind;
            x.leadSeconds = 2;
            x.lengthMs = 800;
            r.core->setCrossfade(x);
            r.core->startStatusWatch();
            QElapsedTimer clock;
            qint64 secondAt = -1;
            QObject::connect(r.core.get(), &PlayerCore::itemStarted, [&](const QString& item) {
                if (item == files[1] && secondAt < 0)
                    secondAt = clock.elapsed();
            });
            // A 5 ms heartbeat: the longest gap between its ticks is how long the thread stood.
            QTimer beat;
            QElapsedTimer sinceBeat;
            beat.setInterval(5);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                longestGapMs = std::max<int>(longestGapMs, static_cast<int>(sinceBeat.restart()));
            });
            clock.start();
            r.list.playRow(0);
            sinceBeat.start();
            beat.start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return secondAt >= 0; }, 6000));
            EXPECT_GE(secondAt, 900);
            EXPECT_LE(secondAt, 2300);
            ASSERT_TRUE(QTest::qWaitFor([&] { return r.s().state == PlayState::Stopped; }, 8000));
        }
        // Not a timing figure: a blocked thread would stand for the whole fade (800 ms).
        EXPECT_LT(longestGapMs, 600);
        const test::WavData pcm = readWav(wav);
        ASSERT_GT(pcm.rate, 0);
        const auto at = [&](double s) { return static_cast<size_t>(s * pcm.rate); };
        const size_t window = at(0.05);
        size_t bStart = 0;
        for (size_t i = 0; i + window < pcm.left.size(); i += window / 2)
            if (toneLevel(pcm.left, pcm.rate, i, window, 880) > 0.05) {
                bStart = i;
                break;
            }
        ASSERT_GT(bStart, at(0.8));
        const double oldUnder = toneLevel(pcm.left, pcm.rate, bStart + at(0.1), window, 440);
        if (c.overlapHeard) {
            EXPECT_GT(oldUnder, 0.02);
            EXPECT_LT(oldUnder, 0.5);
        } else {
            EXPECT_LT(oldUnder, 0.01);
            // It did fade (rather than stop): halfway through the fade it is quieter than before.
            const double before = toneLevel(pcm.left, pcm.rate, bStart - at(0.75), window, 440);
            const double during = toneLevel(pcm.left, pcm.rate, bStart - at(0.4), window, 440);
            EXPECT_GT(before, 0.3);
            EXPECT_LT(during, before * 0.9);
        }
        EXPECT_LT(toneLevel(pcm.left, pcm.rate, bStart + at(1.0), window, 440), 0.01);
        EXPECT_GT(toneLevel(pcm.left, pcm.rate, bStart + at(1.0), window, 880), 0.2);
    }
}

// A sound output that cannot start leaves a silent player that still takes every command; the
// status line says why, once.
TEST(PlayerCore, ASoundOutputThatDoesNotStartIsToldOnceAndThePlayerStaysUsable) {
    test::TempProgramFolder nowhere;
    CoreRig r(QStringLiteral("wav:") + nowhere.file(QStringLiteral("no/such/folder/out.wav")));
    ASSERT_FALSE(StreamPlayer::startError().isEmpty());
    EXPECT_FALSE(r.s().notice.isEmpty());
    EXPECT_EQ(r.s().status, r.s().notice);
    EXPECT_TRUE(r.s().notice.contains(QStringLiteral("BASS_ERROR"))) << r.s().notice.toStdString();

    const QString a = r.tone("a.wav", 440, 1.0);
    r.queue({a});
    r.core->play();
    EXPECT_EQ(r.s().currentItem, a);
    r.core->pause();
    r.core->stop();
    EXPECT_EQ(r.s().state, PlayState::Stopped);
    // The item's own status replaces the notice; it does not come back by itself.
    r.core->play();
    EXPECT_EQ(r.s().status, QStringLiteral("a.wav"));
}

namespace {

// A renderer that does what it is told at once and reports what it was told; the test plays
// the notices a real renderer would send.
class ScriptedVideo : public VideoOutput {
public:
    void open(const QString& path, quint64 serial) override {
        calls << QStringLiteral("open ") + QFileInfo(path).fileName();
        openSerial = serial;
        position = 0;
    }
    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void stop() override {
        calls << QStringLiteral("stop");
        position = 0;
    }
    void close() override { calls << QStringLiteral("close"); }
    void seek(qint64 ms) override {
        calls << QStringLiteral("seek ") + QString::number(ms);
        position = ms;
    }
    qint64 positionMs() const override { return position; }
    qint64 lengthMs() const override { return length; }
    void setVolume(int percent) override { volume = percent; }

    QStringList calls;
    quint64 openSerial = 0;
    qint64 position = 0;
    qint64 length = 0;
    int volume = -1;
};

QString writeClip(const test::TempProgramFolder& folder, const char* name) {
    const QString path = folder.file(QString::fromUtf8(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not looked at by the core");
    return path;
}

} // namespace

// A video goes to the renderer: the commands, the position and the seek bars in milliseconds,
// the end advancing only while playing, and the renderer let go when audio takes over.
TEST(PlayerCoreVideo, CommandsReachTheRendererAndTheEndAdvances) {
    ScriptedVideo video;
    CoreRig r(QStringLiteral("null"), &video);
    const QString clip = writeClip(r.folder, "clip.mp4");
    const QString song = r.tone("after.wav", 440, 1.0);
    r.queue({clip, song});
    r.core->setVolume(70);
    r.list.playRow(0);

    EXPECT_EQ(r.s().kind, ItemKind::Video);
    EXPECT_EQ(r.s().state, PlayState::Playing);
    EXPECT_EQ(r.s().caption, QStringLiteral("clip.mp4- Velmoran Media Player"));
    EXPECT_EQ(video.calls, QStringList{QStringLiteral("open clip.mp4")});
    EXPECT_EQ(video.openSerial, r.s().serial);
    EXPECT_EQ(video.volume, 70);
    EXPECT_EQ(r.player->status(), -1); // the stream player gives way
    EXPECT_EQ(r.started, QStringList{clip});

    // Two hours exactly read as two hours.
    video.length = 2 * 3600 * 1000;
    Q_EMIT video.loaded(r.s().serial);
    video.position = 61500;
    r.core->onPositionTick();
    EXPECT_EQ(r.s().lengthMs, 2 * 3600 * 1000);
    EXPECT_EQ(r.s().positionMs, 61500);
    EXPECT_EQ(r.s().lengthText, QStringLiteral("2:00:00"));
    EXPECT_EQ(r.s().positionText, QStringLiteral("01:02")); // as an audio item's time reads

    video.calls.clear();
    r.core->seekMs(9000000);  // past the end: clamped to the length
    r.core->pause();
    Q_EMIT video.ended(r.s().serial);  // an end while paused does not advance
    r.core->play();
    r.core->setVolume(40);
    EXPECT_EQ(video.calls, QStringList({QStringLiteral("seek 7200000"), QStringLiteral("pause"), QStringLiteral("play")}));
    EXPECT_EQ(video.volume, 40);
    EXPECT_EQ(r.list.currentIndex(), 0);

    r.core->stop();
    EXPECT_EQ(r.s().positionMs, 0);
    video.calls.clear();
    r.core->play();  // a stopped video starts again from its beginning
    EXPECT_EQ(video.calls, QStringList{QStringLiteral("open clip.mp4")});

    Q_EMIT video.ended(r.s().serial - 1);  // a late notice of an older item
    EXPECT_EQ(r.list.currentIndex(), 0);
    video.calls.clear();
    Q_EMIT video.ended(r.s().serial);
    EXPECT_EQ(r.list.currentIndex(), 1);
    EXPECT_EQ(r.s().kind, ItemKind::Audio);
    EXPECT_EQ(r.player->status(), 1);
    EXPECT_EQ(video.calls, QStringList{QStringLiteral("close")});
}

// A missing or broken video says so in the status line and the list goes on; a list of
// nothing but broken videos is walked once and stops.
TEST(PlayerCoreVideo, AVideoThatDoesNotPlayIsNamedAndTheListGoesOn) {
    ScriptedVideo video;
    CoreRig r(QStringLiteral("null"), &video);
    ASSERT_TRUE(InterfaceTexts::current().load(QStringLiteral("eng")));
    const QString gone = r.folder.file(QStringLiteral("gone.mp4"));
    const QString broken = writeClip(r.folder, "broken.avi");
    const QString song = r.tone("song.wav", 440, 2.0);
    r.queue({gone, broken, song});
    QStringList statuses;
    QObject::connect(r.core.get(), &PlayerCore::changed, [&](const PlayerSnapshot& s, PlayerCore::Changes) {
        if (!statuses.contains(s.status))
            statuses << s.status;
    });
    r.list.playRow(0);
    SCOPED_TRACE(statuses.join(u'|').toStdString());
    EXPECT_TRUE(statuses.contains(QStringLiteral("gone.mp4 \u2014 ") + itext(580) + QStringLiteral(" (") + itext(581) + u')'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.list.currentIndex() == 1; }, 5000));
    EXPECT_EQ(video.calls.last(), QStringLiteral("open broken.avi"));
    Q_EMIT video.failed(r.s().serial, QStringLiteral("unrecognized file format"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("broken.avi \u2014 ") + itext(580) + QStringLiteral(" (unrecognized file format)")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.s().currentItem == song; }, 5000));
    EXPECT_EQ(r.s().state, PlayState::Playing);
    EXPECT_EQ(r.s().kind, ItemKind::Audio);

    // Repeat replays the failing entry: it is tried as often as the list is long, then stops.
    r.list.clear();
    r.queue({gone, r.folder.file(QStringLiteral("also-gone.mkv"))});
    r.core->setRepeat(true);
    int opens = 0;
    QObject::connect(r.core.get(), &PlayerCore::changed, [&](const PlayerSnapshot&, PlayerCore::Changes what) {
        if (what & PlayerCore::Change::Item)
            ++opens;
    });
    r.list.playRow(0);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(r.list.currentIndex(), 0);
    EXPECT_EQ(r.s().state, PlayState::Stopped);
}
