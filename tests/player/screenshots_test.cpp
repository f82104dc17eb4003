// Renders the player's pages to PNG files (KORVEX_SHOTS_DIR, else the test's folder) for a
// person to look at; checks only that each picture was made.
#include "player_fixture.h"

#include "engine/shaped_stream_player.h"
#include "playlists/now_playing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStackedWidget>

using namespace korvex;
using korvex::test::PlayerWindow;

namespace {

bool select(const PlayerWindow& w, const char* notebook, const char* page) {
    auto* nb = w.control<QStackedWidget>(notebook);
    if (!nb)
        return false;
    for (int i = 0; i < nb->count(); ++i)
        if (nb->widget(i)->property("notebookPage").toString() == QLatin1String(page)) {
            nb->setCurrentIndex(i);
            return true;
        }
    return false;
}

bool shot(const PlayerWindow& w, const QString& dir, const char* name) {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);  // lets the spectrum and the pages draw a few frames for the picture
    }
    return w.window->grab().save(dir + u'/' + QLatin1String(name));
}

} // namespace

TEST(Screenshots, PlayerBarNowPlayingEqualizerAndNarrowLayout) {
    PlayerWindow w(QStringLiteral("null"));
    const QString dir = qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR") ? qEnvironmentVariable("KORVEX_SHOTS_DIR")
                                                                      : w.folder.path();
    QDir().mkpath(dir);
    w.addToQueue({w.tone("Morning light.wav", 440, 6.0), w.tone("Harbour lights.wav", 660, 6.0),
                  w.tone("Long road home.wav", 550, 6.0)});
    w.player->nowPlaying().playRow(0);
    // A second into the item, so the bar shows a position and the spectrum has risen.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.player->streamPlayer->positionSeconds() > 1.2; }, 10000));
    w.play().onPositionTick();
    w.play().onCrossfadeWatch();

    select(w, "NotebookMAIN", "show");
    EXPECT_TRUE(shot(w, dir, "player-now-playing.png"));

    select(w, "NotebookMAIN", "lib");
    w.window->openSidePanel();
    select(w, "NotebookmainMEnu", "op");
    select(w, "NotebookPAR", "eq");
    EXPECT_TRUE(shot(w, dir, "player-equalizer.png"));
    select(w, "NotebookPAR", "play");
    EXPECT_TRUE(shot(w, dir, "player-playback-settings.png"));
    select(w, "NotebookmainMEnu", "play");
    EXPECT_TRUE(shot(w, dir, "player-side-queue.png"));
    w.window->closeSidePanel();

    select(w, "NotebookMAIN", "show");
    w.window->resize(600, 560);
    EXPECT_TRUE(shot(w, dir, "player-narrow.png"));
}
