// The now-playing page's lyrics: the playing file's synchronised lyrics follow the playback
// position and seeks; plain and missing lyrics.
#include "player_fixture.h"

#include "engine/shaped_stream_player.h"
#include "player/lyrics_panel.h"
#include "player/now_playing_page.h"
#include "playlists/now_playing.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::PlayerWindow;

// The file is opened for writing, which empties any earlier contents. If it cannot be opened, the
// ASSERT records a failure but returns only from this helper, so the calling test carries on
// without the file.
void writeLrc(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The lyrics are parsed from text in four timed lines, one second apart, so each position below
// maps to a known line without any playback.
TEST(LyricsPanel, HighlightsTheLineSungAtEachPosition) {
    LyricsPanel panel;
    panel.resize(300, 200);
    panel.show();
    panel.setLyrics(
        parseLrc(QStringLiteral("[00:01.00]One\n[00:02.00]Two\n[00:03.00]Three\n[00:04.00]Four")));
    auto* lines = panel.findChild<QListWidget*>(QStringLiteral("LyricsView"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->count(), 4);
    // Each pair is a position in ms and the line expected there. 0 comes before the first stamp,
    // giving -1. 1000 lands exactly on "One", giving 0. 3999 is still "Three", giving 2. 4000
    // gives "Four", 3. 1500 comes last and goes backwards to 0, which shows the lookup is not
    // forward-only.
    for (const auto& [ms, line] : {std::pair{0, -1}, {1000, 0}, {3999, 2}, {4000, 3}, {1500, 0}}) {
        panel.setPosition(ms);
        EXPECT_EQ(panel.currentLine(), line) << ms;
        // Only the current row may be bold; when the current line is -1, no row is bold.
        for (int i = 0; i < lines->count(); ++i)
            EXPECT_EQ(lines->item(i)->font().bold(), i == line) << ms << " line " << i;
    }

    // Plain lyrics are shown whole, with nothing highlighted.
    panel.setLyrics(parseLrc(QStringLiteral("First\nSecond")));
    // 5000 ms is past anything, yet untimed text still gives no current line.
    panel.setPosition(5000);
    EXPECT_EQ(panel.currentLine(), -1);
    EXPECT_EQ(lines->count(), 2);

    // None: the panel says so.
    panel.setLyrics({});
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("LyricsNone"))->isVisible());
}

TEST(LyricsPanel, FollowsThePlayingFileAndItsSeeks) {
    PlayerWindow w(QStringLiteral("null"));
    NowPlayingPage* page = w.player->nowPlayingPage;
    LyricsPanel* panel = page->lyricsPanel();
    const QString song = w.tone("Morning light.wav", 440, 8.0);
    QByteArray lrc = "[ti:Morning light]\n";
    for (int s = 0; s < 8; ++s)
        lrc +=
            QStringLiteral("[00:%1.00]Line %2\n").arg(s, 2, 10, QLatin1Char('0')).arg(s).toUtf8();
    // The lyrics file sits beside the first tone under the same base name; the second tone gets no
    // such file.
    writeLrc(w.file("Morning light.lrc"), lrc);
    const QString plain = w.tone("Harbour lights.wav", 660, 4.0);

    w.window->resize(1000, 640);
    w.window->show();
    auto* main = w.control<QStackedWidget>("NotebookMAIN");
    // Switches the main notebook to the page tagged "show", so the lyrics panel can actually
    // become visible.
    for (int i = 0; i < main->count(); ++i)
        if (main->widget(i)->property("notebookPage").toString() == QLatin1String("show"))
            main->setCurrentIndex(i);
    page->showLyrics(true);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(page->lyricsShown());
    EXPECT_TRUE(w.control("NowplayingAddButton")->isHidden())
        << "the queue's tools go with the queue";

    w.addToQueue({song, plain});
    QSignalSpy shown(panel, &LyricsPanel::lyricsShown);
    w.player->nowPlaying().playRow(0);
    // Waits for the panel to report that it has loaded the lyrics of the file that started.
    ASSERT_TRUE(shown.wait(10000));
    ASSERT_TRUE(panel->lyrics().synced());
    EXPECT_EQ(panel->lyrics().timed.size(), 8);

    // The highlight moves on with the sound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->currentLine() >= 1; }, 10000));

    // A seek moves it at once.
    w.play().seek(6);
    // At least 6, because playback keeps running between the seek and the check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->currentLine() >= 6; }, 3000))
        << panel->currentLine();
    w.play().seek(2);
    // Seeking back must lower the line, to 2 or to 3 if a second has already passed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return panel->currentLine() == 2 || panel->currentLine() == 3; }, 3000))
        << panel->currentLine();

    // A screenshot is taken only when this environment variable names a directory; the seek to 4
    // and the short wait let the highlight settle first.
    if (qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR")) {
        const QString dir = qEnvironmentVariable("KORVEX_SHOTS_DIR");
        QDir().mkpath(dir);
        w.play().seek(4);
        QTest::qWait(400);
        EXPECT_TRUE(w.window->grab().save(dir + QStringLiteral("/player-now-playing-lyrics.png")));
    }

    // A seek moves the line even while the queue is shown instead.
    page->showLyrics(false);
    // The panel is hidden from here on, so the check below shows that seeks update it even while
    // it is not on screen.
    ASSERT_FALSE(panel->isVisible());
    w.play().seek(5);
    // One event pass is enough: the line must be exactly 5, with no wait.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->currentLine(), 5);
    page->showLyrics(true);

    // The next item has no lyrics: the panel says so.
    shown.clear();
    // The second row has no lyrics file, so the panel must come up empty with no current line.
    w.player->nowPlaying().playRow(1);
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_TRUE(panel->lyrics().isEmpty());
    EXPECT_EQ(panel->currentLine(), -1);
    w.play().stop();
}

} // namespace
} // namespace korvex
