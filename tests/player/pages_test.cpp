// The now-playing page and the equalizer page in the real main window.
#include "player_fixture.h"

#include "engine/shaped_stream_player.h"
#include "engine/equalizer/equalizer_model.h"
#include "player/equalizer_page.h"
#include "player/now_playing_page.h"
#include "playlists/now_playing.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace korvex;
using korvex::test::PlayerWindow;

namespace {

// Reads the "notebookPage" property of the notebook's current widget. It returns an empty string
// when the named notebook is missing or has no current widget.
QString activePage(const PlayerWindow& w, const char* notebook) {
    auto* nb = w.control<QStackedWidget>(notebook);
    return nb && nb->currentWidget() ? nb->currentWidget()->property("notebookPage").toString() : QString();
}

} // namespace

TEST(NowPlayingPage, DroppingThreeFilesMakesTheLastCurrentWithoutPlayingIt) {
    PlayerWindow w(QStringLiteral("null"));
    const QStringList files = {w.tone("a.wav", 300, 1.0), w.tone("b.wav", 400, 1.0), w.tone("c.wav", 500, 1.0)};
    QStringList started;
    QObject::connect(&w.play(), &PlayerCore::itemStarted, [&](const QString& item) { started << item; });
    auto* view = w.control<QTreeView>("ListViewnowplay");
    ASSERT_TRUE(view);

    // The drop as the page's (and the window's) drop handler hands it on; a file that is not
    // media is ignored.
    EXPECT_EQ(w.player->dropFiles({files[0], files[1], files[2], w.file("notes.txt")}), 3);

    NowPlayingList& np = w.player->nowPlaying();
    EXPECT_EQ(np.count(), 3);
    // The last of the three accepted files becomes current, index 2, in both the list and the
    // view.
    EXPECT_EQ(np.currentIndex(), 2);
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->currentIndex().row(), 2);
    // No item started and the stream player status is -1, so the drop only queued the files.
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(w.player->streamPlayer->status(), -1);
    EXPECT_TRUE(w.shown("SplitView1"));
    EXPECT_EQ(activePage(w, "NotebookmainMEnu"), QStringLiteral("play"));
}

TEST(NowPlayingPage, DoubleClickPlaysRemoveAndClearEditTheQueue) {
    PlayerWindow w(QStringLiteral("null"));
    const QStringList files = {w.tone("a.wav", 300, 1.5), w.tone("b.wav", 400, 1.5), w.tone("c.wav", 500, 1.5)};
    w.addToQueue(files);
    auto* view = w.control<QTreeView>("ListViewnowplay");
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("b"));  // title without extension
    EXPECT_EQ(view->model()->index(1, 3).data().toString(), files[1]);

    // The signal is emitted directly instead of simulating clicks; the slot starts playback of row
    // 1.
    Q_EMIT view->doubleClicked(view->model()->index(1, 0));
    EXPECT_EQ(w.state().CurrentItem, files[1]);
    EXPECT_EQ(w.state().PlayState, QStringLiteral("play"));

    // Remove the selected row: the row above becomes current.
    view->setCurrentIndex(view->model()->index(2, 0));
    w.player->nowPlayingPage->removeSelected();
    EXPECT_EQ(w.player->nowPlaying().count(), 2);
    EXPECT_EQ(w.player->nowPlaying().currentIndex(), 1);

    // Open URL appends the address with the artist "URL".
    w.player->nowPlayingPage->askUrl = [] { return QStringLiteral("http://127.0.0.1:9/stream"); };
    w.player->nowPlayingPage->openUrl();
    ASSERT_EQ(w.player->nowPlaying().count(), 3);
    EXPECT_EQ(view->model()->index(2, 1).data().toString(), QStringLiteral("URL"));

    // Clearing empties the model and also resets the current index to -1.
    w.player->nowPlayingPage->clearList();
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(w.player->nowPlaying().currentIndex(), -1);
}

// A drag over the large cover: left plays the next row, right the previous, up shows the
// playing row in the list; a short drag is no swipe.
TEST(NowPlayingPage, SwipesOnTheCoverMoveThroughTheQueue) {
    PlayerWindow w(QStringLiteral("null"));
    const QStringList files = {w.tone("a.wav", 300, 1.5), w.tone("b.wav", 400, 1.5), w.tone("c.wav", 500, 1.5)};
    w.addToQueue(files);
    auto* view = w.control<QTreeView>("ListViewnowplay");
    Q_EMIT view->doubleClicked(view->model()->index(0, 0));
    ASSERT_EQ(w.state().CurrentItem, files[0]);
    auto* cover = w.control<QLabel>("ImageEnView6");
    ASSERT_NE(cover, nullptr);
    // Presses at one point and releases at another with no moves in between, so only the two end
    // points count.
    const auto drag = [cover](QPoint from, QPoint to) {
        QTest::mousePress(cover, Qt::LeftButton, {}, from);
        QTest::mouseRelease(cover, Qt::LeftButton, {}, to);
    };
    const QPoint mid(140, 140);

    // A 20 px move is too short to count. 80 px left, even with a 10 px dip, plays the next file.
    // 80 px right goes back to the first.
    drag(mid, mid + QPoint(-20, 0));
    EXPECT_EQ(w.state().CurrentItem, files[0]);
    drag(mid, mid + QPoint(-80, 10));
    EXPECT_EQ(w.state().CurrentItem, files[1]);
    drag(mid, mid + QPoint(80, -10));
    EXPECT_EQ(w.state().CurrentItem, files[0]);

    view->setCurrentIndex(view->model()->index(2, 0));
    // With the view moved to row 2, a drag upward brings the selection back to row 0, the playing
    // row, without changing what plays.
    drag(mid, mid + QPoint(5, -90));
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(w.state().CurrentItem, files[0]);
}

TEST(NowPlayingPage, SaveAsPlaylistWritesTheQueue) {
    PlayerWindow w(QStringLiteral("null"));
    w.addToQueue({w.tone("a.wav", 300, 1.0), w.tone("b.wav", 400, 1.0)});
    QStringList messages;
    // Both the message box and the name prompt are stubbed; collecting no messages means the save
    // gave no error.
    w.player->nowPlayingPage->showMessage = [&](const QString& m) { messages << m; };
    w.player->nowPlayingPage->askPlaylistName = [] { return QStringLiteral("Evening"); };
    w.player->nowPlayingPage->saveAsPlaylist();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.player->services().store.exists(QStringLiteral("Evening")));
    EXPECT_EQ(w.player->services().store.read(QStringLiteral("Evening")).rows.size(), 2);
}

TEST(NowPlayingPage, NarrowWindowMovesTheListIntoThePictureArea) {
    PlayerWindow w(QStringLiteral("null"));
    auto* list = w.control("Panel121");
    // 619 px wide is narrow and 620 px is not, so the switch lies between these two widths. The
    // event pass lets the resize reach the page before it is checked.
    w.window->resize(619, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.player->nowPlayingPage->narrow());
    // In narrow mode the list panel is moved under Panel97; in wide mode it is moved back under
    // Panel3422.
    EXPECT_EQ(list->parentWidget()->objectName(), QStringLiteral("Panel97"));
    w.window->resize(620, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.player->nowPlayingPage->narrow());
    EXPECT_EQ(list->parentWidget()->objectName(), QStringLiteral("Panel3422"));
}

TEST(EqualizerPage, SlidersSwitchesAndPresetsDriveTheModel) {
    PlayerWindow w(QStringLiteral("null"));
    EqualizerPage& page = *w.player->equalizerPage;
    EqualizerModel& model = w.player->equalizer();

    w.control<QSlider>("Bar3")->setValue(-6);  // top half: +6 dB at 125 Hz
    // Slider Bar3 writes model band index 2, storing the slider's value unchanged.
    EXPECT_EQ(model.bar(2), -6);

    w.control<QCheckBox>("CheckBox5")->setChecked(false);
    // The status refresh shows Panel140 and disables SpeedButton16 while the equalizer is off.
    // Switching it back on restores both with no explicit refresh.
    page.refreshStatus();
    EXPECT_FALSE(model.equalizerOn());
    EXPECT_TRUE(w.shown("Panel140"));
    EXPECT_FALSE(w.control<QToolButton>("SpeedButton16")->isEnabled());
    w.control<QCheckBox>("CheckBox5")->setChecked(true);
    EXPECT_TRUE(model.equalizerOn());
    EXPECT_FALSE(w.shown("Panel140"));
    EXPECT_TRUE(w.control<QToolButton>("SpeedButton16")->isEnabled());

    // Enabling the checkbox and moving the slider both reach the Echo effect in the model.
    w.control<QCheckBox>("CheckBox3")->setChecked(true);
    w.control<QSlider>("TrackBar132")->setValue(30);
    EXPECT_TRUE(model.effectOn(SoundEffect::Echo));
    EXPECT_EQ(model.level(SoundEffect::Echo), 30);

    // Save a preset, change a band, load it back through the list.
    w.control<QLineEdit>("Edit3")->setText(QStringLiteral("Warm"));
    // Button14 saves the current bands under the name typed in Edit3, which must then appear
    // exactly once in the preset list.
    w.click("Button14");
    auto* presets = w.control<QListWidget>("listmyEQ");
    const auto found = presets->findItems(QStringLiteral("Warm"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    w.control<QSlider>("Bar3")->setValue(4);
    // Clicking the saved preset restores -6, overriding the 4 just set, in both the slider and the
    // model.
    Q_EMIT presets->itemClicked(found.first());
    EXPECT_EQ(w.control<QSlider>("Bar3")->value(), -6);
    EXPECT_EQ(model.bar(2), -6);

    // Button13 resets the bands, so Bar3 returns to 0.
    w.click("Button13");
    EXPECT_EQ(w.control<QSlider>("Bar3")->value(), 0);

    // Tabs: the chosen one is wide with its caption.
    w.click("SpeedButton15");
    EXPECT_EQ(activePage(w, "NotebookEQ"), QStringLiteral("ef"));
    // The chosen tab button is 123 px wide with its caption; the others shrink to 45 px.
    EXPECT_EQ(w.control<QToolButton>("SpeedButton15")->width(), 123);
    EXPECT_EQ(w.control<QToolButton>("SpeedButton14")->width(), 45);
}
