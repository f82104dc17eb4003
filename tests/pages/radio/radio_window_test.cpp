// Recording a station from the window: the radio menu's record button names each file after
// the title being heard, a title that is an address pauses the split, pause ends it.
#include "radio_window.h"

#include "core/lang/interface_texts.h"
#include "player_fixture.h"
#include "radio_title_server.h"

#include "engine/audio/audio.h"
#include "engine/shaped_stream_player.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

using namespace korvex;

namespace {

// The loudest of `tones` in each 20 ms of a recording (index into `tones`).
std::vector<int> loudestTones(const QString& path, const std::vector<double>& tones) {
    const test::WavData wav = test::readWav(path);
    const size_t window = static_cast<size_t>(wav.rate) / 50;
    std::vector<int> out;
    for (size_t at = 0; window && at + window <= wav.left.size(); at += window) {
        int best = 0;
        for (size_t t = 1; t < tones.size(); ++t)
            if (test::toneLevel(wav.left, wav.rate, at, window, tones[t]) >
                test::toneLevel(wav.left, wav.rate, at, window, tones[best]))
                best = static_cast<int>(t);
        out.push_back(best);
    }
    return out;
}

// 20 ms windows at the start (or end) before the file's own tone is heard.
long foreignAtStart(const std::vector<int>& got, int own) {
    return std::find(got.begin(), got.end(), own) - got.begin();
}
long foreignAtEnd(const std::vector<int>& got, int own) {
    return std::find(got.rbegin(), got.rend(), own) - got.rbegin();
}

} // namespace

static void recordThroughWindow(const QString& output) {
    const std::vector<double> tones = {440, 660, 550, 880, 990};
    test::RadioTitleServer server({{"Opening", 4.0, tones[0]},
                                   {"First Song", 2.5, tones[1]},
                                   {"http://station.example/live", 1.5, tones[2]},
                                   {"Second Song", 4.0, tones[3]},
                                   {"Closing", 60, tones[4]}});
    const QByteArray url = QByteArray::fromStdString(server.url());
    test::RadioWindow w([&](test::TempProgramFolder& f) {
        f.write(QStringLiteral("Radio/Test.zrl"), "Elsewhere|http://127.0.0.1:9/\r\nLocal station|" + url + "\r\n");
    }, output);
    ASSERT_TRUE(w.exposed);
    const QString folder = w.folder.file(QStringLiteral("rec"));
    QDir().mkpath(folder);

    w.click("s8");
    EXPECT_EQ(w.control<QStackedWidget>("NotebookLIB")->currentWidget()->property("notebookPage").toString(),
              QStringLiteral("radio"));
    ASSERT_TRUE(w.openList(QStringLiteral("Test")));
    ASSERT_EQ(w.radio().stationView()->model()->rowCount(), 2);
    // The recording settings: the folder, and "Windows ACM", which writes PCM WAV here.
    w.control<QLineEdit>("Edit16")->setText(folder);
    w.control<QAction>("f8")->trigger();

    w.doubleClickStation(1);
    const PlayerSnapshot& s = w.core().snapshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state == PlayState::Playing && s.title == u"Opening"; }, 20000))
        << s.title.toStdString() << " / " << s.playStateText().toStdString() << " / " << s.status.toStdString()
        << " / " << s.currentItem.toStdString();
    w.click("SpeedButton29");
    auto* titleButton = w.control<QToolButton>("SpeedButton29");
    auto* timeButton = w.control<QToolButton>("SpeedButton31");
    EXPECT_EQ(titleButton->text(), itext(113));
    EXPECT_EQ(timeButton->text(), itext(113));

    ASSERT_TRUE(QTest::qWaitFor([&] { return s.title == u"Second Song"; }, 30000)) << s.title.toStdString();
    // Two seconds of the second title played (the channel's own clock).
    const audio::Handle channel = w.subsystems->player()->streamPlayer->channel;
    const auto played = [&] { return audio::channelBytes2Seconds(channel, audio::channelGetPosition(channel)); };
    const double secondAt = played();
    ASSERT_TRUE(QTest::qWaitFor([&] { return played() >= secondAt + 2.0 || s.title != u"Second Song"; }, 10000));
    ASSERT_EQ(s.title, QStringLiteral("Second Song")) << "paused before the next title";
    w.click("SpeedButton9");
    EXPECT_EQ(titleButton->text(), itext(112));
    EXPECT_EQ(timeButton->text(), itext(112));

    const QStringList expected{QStringLiteral("First Song.wav"), QStringLiteral("Opening.wav"),
                               QStringLiteral("Second Song.wav")};
    const auto made = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return made() == expected; }, 10000)) << made().join(u',').toStdString();
    // The writer finishes each file on its own thread: wait until the last is whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::readWav(folder + QStringLiteral("/Second Song.wav")).left.size() > 44100; }, 10000));

    // Each file names its title in its RIFF INFO list.
    for (const QString& name : expected) {
        const auto tagged = [&] {
            QFile f(folder + u'/' + name);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            const QByteArray info = bytes.mid(bytes.lastIndexOf("LIST"));
            return info.contains("INFOINAM") && info.contains(QFileInfo(name).completeBaseName().toUtf8());
        };
        EXPECT_TRUE(QTest::qWaitFor(tagged, 10000)) << name.toStdString();
    }

    const auto opening = loudestTones(folder + QStringLiteral("/Opening.wav"), tones);
    const auto first = loudestTones(folder + QStringLiteral("/First Song.wav"), tones);
    const auto second = loudestTones(folder + QStringLiteral("/Second Song.wav"), tones);
    // Each file starts and ends within 250 ms of its title being heard.
    EXPECT_LE(foreignAtEnd(opening, 0), 12);
    EXPECT_LE(foreignAtStart(first, 1), 12);
    EXPECT_LE(foreignAtEnd(first, 1), 12) << "the address title pauses the split";
    EXPECT_LE(foreignAtStart(second, 3), 12);
    EXPECT_GE(std::count(first.begin(), first.end(), 1), 100) << "the whole first title";
    // The cut lands within a window of the title change, so the address title may reach into the
    // first few windows of the second file (bounded above); after the second title is heard,
    // nothing of it.
    const auto secondFrom = std::find(second.begin(), second.end(), 3);
    EXPECT_EQ(std::count(secondFrom, second.end(), 2), 0) << "nothing of the address title";
}

TEST(RadioWindow, RecordsAFilePerHeardTitleUntilPause) {
    recordThroughWindow(QStringLiteral("null"));
}

// The same through a sound server, whose own buffer delays what is heard: the titles and the
// cuts wait for it too.
TEST(RadioWindow, RecordsAFilePerHeardTitleThroughTheSoundServer) {
    const auto sinks = audio::recordGetDevices();
    if (std::find(sinks.begin(), sinks.end(), "testsink.monitor") == sinks.end())
        GTEST_SKIP() << "no PulseAudio server with a null sink \"testsink\" answers";
    recordThroughWindow(QStringLiteral("pulse:testsink"));
}
