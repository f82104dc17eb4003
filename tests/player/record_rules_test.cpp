// The recorder rules that playback applies: a title-named recording follows the stream title,
// an address as title pauses it, and pause, stop or a new item end it.
#include "player_fixture.h"

#include "engine/shaped_stream_player.h"
#include "core/settings.h"
#include "playback/record_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

using namespace korvex;
using korvex::test::PlayerWindow;

TEST(RecordRules, TitleRecordingFollowsTheTitleAndEndsWithPause) {
    PlayerWindow w(QStringLiteral("null"));
    const QString folder = w.file("rec");
    QDir().mkpath(folder);
    w.window->settings().parmetr.setValue(Setting::RecordFolder, folder);
    w.addToQueue({w.tone("a.wav", 440, 3.0)});
    w.player->nowPlaying().playRow(0);
    RecordRules& rules = *w.player->record;
    rules.kind = 0;  // WAV

    int noTitle = 0;
    QObject::connect(&rules, &RecordRules::noTitle, [&] { ++noTitle; });
    rules.toggleTitleRecording(QStringLiteral("http://station/stream"), true);
    EXPECT_EQ(noTitle, 1);
    EXPECT_EQ(rules.state(), RecordRules::State::Idle);

    rules.toggleTitleRecording(QStringLiteral("Song A"), true);
    EXPECT_EQ(rules.state(), RecordRules::State::Recording);
    EXPECT_TRUE(rules.recording());
    // Each file gets sound: wait until the item has played on a while into it.
    const StreamPlayer& player = *w.player->streamPlayer;
    const double intoA = player.positionSeconds();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.positionSeconds() > intoA + 0.2; }, 10000));
    rules.titleChanged(QStringLiteral("https://station/no-title"));
    EXPECT_EQ(rules.state(), RecordRules::State::Recording); // waits for the next proper title
    rules.titleChanged(QStringLiteral("Song/B"));   // a title never names a folder
    const double intoB = player.positionSeconds();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.positionSeconds() > intoB + 0.2; }, 10000));

    w.click("SpeedButton9");  // pause ends the recording
    EXPECT_EQ(rules.state(), RecordRules::State::Idle);
    EXPECT_FALSE(rules.recording());
    // The recorder's writer closes the files on its own thread.
    const auto made = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    const QStringList expected{QStringLiteral("Song A.wav"), QStringLiteral("Song_B.wav")};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList files = made();
            return files == expected && std::all_of(files.begin(), files.end(), [&](const QString& f) {
                       return QFileInfo(folder + u'/' + f).size() > 44;
                   });
        },
        10000));
    EXPECT_EQ(made(), expected);
    for (const QString& f : made())
        EXPECT_GT(QFileInfo(folder + u'/' + f).size(), 44) << f.toStdString();
}
