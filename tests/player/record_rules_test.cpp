// The recorder rules that playback applies: a title-named recording follows the stream title,
// an address as title pauses it, and pause, stop or a new item end it.
#include "player_fixture.h"

#include "engine/bass_simple_fx.h"
#include "core/settings.h"
#include "player/record_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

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
    EXPECT_EQ(rules.state(), QStringLiteral("s"));

    rules.toggleTitleRecording(QStringLiteral("Song A"), true);
    EXPECT_EQ(rules.state(), QStringLiteral("p"));
    EXPECT_TRUE(rules.recording());
    QTest::qWait(200);
    rules.titleChanged(QStringLiteral("https://station/no-title"));
    EXPECT_EQ(rules.state(), QStringLiteral("p"));  // waits for the next proper title
    rules.titleChanged(QStringLiteral("Song/B"));   // a title never names a folder
    QTest::qWait(200);

    w.click("SpeedButton9");  // pause ends the recording
    EXPECT_EQ(rules.state(), QStringLiteral("s"));
    EXPECT_FALSE(rules.recording());
    QTest::qWait(100);
    const QStringList made = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made, QStringList({QStringLiteral("Song A.wav"), QStringLiteral("Song_B.wav")}));
    for (const QString& f : made)
        EXPECT_GT(QFileInfo(folder + u'/' + f).size(), 44) << f.toStdString();
}
