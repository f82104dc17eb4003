// Play control through the real main window: the buttons, the state texts, the walk through
// the now-playing list, the end of an item, crossfade, seeking, volume and the roads.
#include "player_fixture.h"
#include "shown_as_text.h"

#include "core/settings.h"
#include "engine/shaped_stream_player.h"
#include "engine/equalizer/equalizer.h"
#include "player/volume_popup.h"
#include "playlists/now_playing.h"
#include "visual/picture_bar.h"
#include "visual/spectrum_vis.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>

using namespace korvex;
using korvex::test::PlayerWindow;

namespace {

QString labelText(const PlayerWindow& w, const char* name) {
    const auto* l = w.control<QLabel>(name);
    return l ? l->text() : QStringLiteral("<missing>");
}

} // namespace

TEST(PlayControl, PlayPauseResumeStopShowTheStateTextsAndTheButtons) {
    PlayerWindow w(QStringLiteral("null"));
    const QString a = w.tone("first.wav", 440, 1.5);
    w.addToQueue({a, w.tone("second.wav", 660, 1.5)});
    ASSERT_EQ(w.player->nowPlaying().count(), 2);

    // Nothing opened yet: play starts the first entry.
    w.click("SpeedButton8");
    EXPECT_EQ(w.state().PlayState, QStringLiteral("play"));
    EXPECT_EQ(w.state().CurrentItem, a);
    EXPECT_EQ(w.player->streamPlayer->status(), 1);
    EXPECT_FALSE(w.shown("SpeedButton8"));
    EXPECT_TRUE(w.shown("SpeedButton9"));
    EXPECT_FALSE(w.shown("SpeedButtonplay"));
    EXPECT_TRUE(w.shown("SpeedButtonpause"));
    EXPECT_EQ(labelText(w, "Label54"), QStringLiteral("first.wav"));  // no tags: the file name
    EXPECT_EQ(labelText(w, "Label71"), QStringLiteral("first.wav"));
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("first.wav- Velmoran Media Player"));

    w.click("SpeedButton9");
    EXPECT_EQ(w.state().PlayState, QStringLiteral("pause"));
    EXPECT_EQ(w.player->streamPlayer->status(), 2);
    EXPECT_TRUE(w.shown("SpeedButton8"));
    EXPECT_FALSE(w.shown("SpeedButton9"));

    // The compact copy resumes the same item.
    w.click("SpeedButtonplay");
    EXPECT_EQ(w.state().PlayState, QStringLiteral("play"));
    EXPECT_EQ(w.player->streamPlayer->status(), 1);
    EXPECT_EQ(w.state().CurrentItem, a);

    w.click("SpeedButton11");
    EXPECT_EQ(w.state().PlayState, QStringLiteral("stop"));
    EXPECT_EQ(w.player->streamPlayer->status(), -1);
    EXPECT_TRUE(w.shown("SpeedButton8"));
    EXPECT_FALSE(w.shown("SpeedButton9"));

    // Play after stop opens the same item again.
    w.click("SpeedButton8");
    EXPECT_EQ(w.player->streamPlayer->status(), 1);
    EXPECT_EQ(w.player->streamPlayer->filename(), a);
}

// The player bar's spectrum draws while audio plays and its timer rests otherwise: paused it
// keeps its last frame, stopped it shows the bar's background; nor does it tick while the strip
// cannot be seen (a minimised window, a window too narrow for the strip).
TEST(PlayControl, TheSpectrumTicksOnlyWhileAudioPlaysWhereItCanBeSeen) {
    PlayerWindow w(QStringLiteral("null"));
    Spectrum* sp = w.player->spectrum;
    ASSERT_NE(sp, nullptr);
    w.addToQueue({w.tone("long.wav", 440, 5.0)});
    EXPECT_FALSE(sp->isTicking());

    w.click("SpeedButton8");
    EXPECT_TRUE(sp->isTicking());
    w.click("SpeedButton9");
    EXPECT_FALSE(sp->isTicking());
    EXPECT_FALSE(sp->isDrawing());
    const QImage paused = sp->frame();
    QTest::qWait(100);  // a sleep: nothing may draw while paused, so there is nothing to wait for
    EXPECT_EQ(sp->frame(), paused);

    w.click("SpeedButton8");
    EXPECT_TRUE(sp->isTicking());
    w.window->showMinimized();
    EXPECT_FALSE(sp->isTicking());
    EXPECT_TRUE(sp->isDrawing());
    w.window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sp->isTicking(); }, 5000));
    const QSize size = w.window->size();
    w.window->resize(390, size.height());  // too narrow for the strip: it hides
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sp->isTicking(); }, 5000));
    w.window->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sp->isTicking(); }, 5000));

    w.click("SpeedButton11");
    EXPECT_FALSE(sp->isTicking());
    EXPECT_FALSE(sp->isDrawing());
    const QImage stopped = sp->frame();
    for (const QPoint at : {QPoint(3, stopped.height() - 1), QPoint(stopped.width() - 1, stopped.height() / 2)})
        EXPECT_EQ(stopped.pixelColor(at), sp->BkgColor());
}

TEST(PlayControl, PlayDoesNothingOnAnEmptyQueue) {
    PlayerWindow w(QStringLiteral("null"));
    w.click("SpeedButton8");
    EXPECT_EQ(w.state().PlayState, QStringLiteral("stop"));
    EXPECT_TRUE(w.shown("SpeedButton8"));
    EXPECT_EQ(w.player->streamPlayer->status(), -1);
}

TEST(PlayControl, NextAndPreviousWalkTheQueueAndDoNothingAtItsEnds) {
    PlayerWindow w(QStringLiteral("null"));
    const QStringList files = {w.tone("a.wav", 300, 1.5), w.tone("b.wav", 400, 1.5), w.tone("c.wav", 500, 1.5)};
    w.addToQueue(files);
    NowPlayingList& np = w.player->nowPlaying();
    np.playRow(0);
    EXPECT_EQ(w.state().CurrentItem, files[0]);

    w.click("SpeedButton7");  // previous at the first entry
    EXPECT_EQ(np.currentIndex(), 0);
    EXPECT_EQ(w.state().CurrentItem, files[0]);

    w.click("SpeedButton10");
    EXPECT_EQ(w.state().CurrentItem, files[1]);
    w.click("SpeedButton59");  // the compact copy
    EXPECT_EQ(w.state().CurrentItem, files[2]);
    EXPECT_EQ(np.currentIndex(), 2);
    const quint64 serial = w.player->streamPlayer->serial();

    w.click("SpeedButton10");  // next at the last entry
    EXPECT_EQ(np.currentIndex(), 2);
    EXPECT_EQ(w.player->streamPlayer->serial(), serial); // nothing was opened again

    w.click("SpeedButton90");
    EXPECT_EQ(w.state().CurrentItem, files[1]);
    EXPECT_EQ(labelText(w, "Label54"), QStringLiteral("b.wav"));
}

// Next slides the player bar's cover out to the left once the next entry opened; a next that
// opens nothing, and the compact next (the large cover only), leave the bar's cover alone.
TEST(PlayControl, NextSlidesTheCoverOnlyWhenItOpensAnEntry) {
    PlayerWindow w(QStringLiteral("null"));
    const QStringList files = {w.tone("a.wav", 300, 1.5), w.tone("b.wav", 400, 1.5)};
    w.addToQueue(files);
    w.player->nowPlaying().playRow(0);
    auto* cover = w.control<QLabel>("ImageEnView3");
    ASSERT_TRUE(cover && cover->isVisible());
    const auto slide = [cover] { return cover->findChild<QLabel*>(QStringLiteral("CoverSlide")); };
    EXPECT_EQ(slide(), nullptr);
    w.click("SpeedButton10");
    ASSERT_EQ(w.state().CurrentItem, files[1]);
    QLabel* moving = slide();
    ASSERT_NE(moving, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slide() == nullptr; }, 5000));
    w.click("SpeedButton10");  // at the last entry: nothing opens, nothing slides
    EXPECT_EQ(slide(), nullptr);
    w.click("SpeedButton90");  // the compact previous moves the large cover only
    EXPECT_EQ(w.state().CurrentItem, files[0]);
    EXPECT_EQ(slide(), nullptr);
}

TEST(PlayControl, TheNowPlayingPagesShuffleAndRepeatMirrorThePlayerBar) {
    PlayerWindow w(QStringLiteral("null"));
    auto* shuffle = w.control<QAbstractButton>("SpeedButton13");
    auto* repeat = w.control<QAbstractButton>("SpeedButton23");
    auto* shuffleMirror = w.control<QAbstractButton>("SpeedButton1011");
    auto* repeatMirror = w.control<QAbstractButton>("SpeedButton92");
    ASSERT_TRUE(shuffle && repeat && shuffleMirror && repeatMirror);
    shuffleMirror->click();
    EXPECT_TRUE(w.play().snapshot().shuffle);
    EXPECT_TRUE(shuffle->isChecked());
    repeatMirror->click();  // one excludes the other, on both rows
    EXPECT_TRUE(w.play().snapshot().repeat);
    EXPECT_FALSE(w.play().snapshot().shuffle);
    EXPECT_TRUE(repeat->isChecked());
    EXPECT_FALSE(shuffle->isChecked());
    EXPECT_FALSE(shuffleMirror->isChecked());
    repeat->click();
    EXPECT_FALSE(repeatMirror->isChecked());
}

TEST(PlayControl, TheEndOfAnItemAdvancesThroughTheQueueAndStopsAfterTheLast) {
    PlayerWindow w(QStringLiteral("null:fast"));
    const QStringList files = {w.tone("a.wav", 300, 0.5), w.tone("b.wav", 400, 0.5), w.tone("c.wav", 500, 0.5)};
    w.addToQueue(files);
    QStringList started;
    QObject::connect(&w.play(), &PlayerCore::itemStarted, [&](const QString& item) { started << item; });
    w.player->nowPlaying().playRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().PlayState == u"stop"; }, 10000));
    EXPECT_EQ(started, files);
    EXPECT_EQ(w.player->nowPlaying().currentIndex(), 2);
    EXPECT_TRUE(w.shown("SpeedButton8"));
    EXPECT_FALSE(w.shown("SpeedButton9"));
}

TEST(PlayControl, RepeatReplaysTheCurrentEntryAndShuffleAndRepeatExcludeEachOther) {
    PlayerWindow w(QStringLiteral("null:fast"));
    const QStringList files = {w.tone("a.wav", 300, 0.3), w.tone("b.wav", 400, 0.3)};
    w.addToQueue(files);
    w.click("SpeedButton13");
    w.click("SpeedButton23");
    EXPECT_TRUE(w.player->nowPlaying().repeat());
    EXPECT_FALSE(w.player->nowPlaying().shuffle());
    EXPECT_FALSE(w.control<QAbstractButton>("SpeedButton13")->isChecked());

    QStringList started;
    QObject::connect(&w.play(), &PlayerCore::itemStarted, [&](const QString& item) { started << item; });
    w.player->nowPlaying().playRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() >= 3; }, 10000));
    w.click("SpeedButton23");  // repeat off: the next end stops after the last entry
    EXPECT_EQ(started.mid(0, 3), QStringList({files[1], files[1], files[1]}));
}

// Crossfade kind "1" with a lead of 2 s: the next entry starts when the whole-second position
// reaches length − 2, while the old one fades out under it.
TEST(PlayControl, CrossfadeStartsTheNextEntryAtLengthMinusLeadAndOverlaps) {
    test::TempProgramFolder out;
    const QString wav = out.file(QStringLiteral("out.wav"));
    {
        PlayerWindow w(QStringLiteral("wav-rt:") + wav);
        const QStringList files = {w.tone("a.wav", 440, 3.0), w.tone("b.wav", 880, 4.0)};
        w.addToQueue(files);
        w.control<QSlider>("TrackBar13")->setValue(2);
        w.control<QSlider>("TrackBar14")->setValue(800);
        w.control<QRadioButton>("RadioButton2")->setChecked(true);
        w.click("SpeedButtonfade");
        EXPECT_TRUE(w.control<QCheckBox>("CheckBox1")->isChecked());
        EXPECT_EQ(w.window->settings().parmetr.value(Setting::CrossfadeOn), QStringLiteral("1"));
        EXPECT_EQ(w.window->settings().parmetr.value(Setting::CrossfadeLead), QStringLiteral("2"));

        QElapsedTimer clock;
        qint64 secondAt = -1;
        QObject::connect(&w.play(), &PlayerCore::itemStarted, [&](const QString& item) {
            if (item == files[1] && secondAt < 0)
                secondAt = clock.elapsed();
        });
        clock.start();
        w.player->nowPlaying().playRow(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return secondAt >= 0; }, 6000));
        // Position 1 (= 3 − 2) is seen by the 1 s timer and acted on by the 100 ms one.
        EXPECT_GE(secondAt, 900);
        EXPECT_LE(secondAt, 2300);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().PlayState == u"stop"; }, 6000));
    }
    const test::WavData pcm = test::readWav(wav);
    ASSERT_GT(pcm.rate, 0);
    const auto at = [&](double s) { return static_cast<size_t>(s * pcm.rate); };
    const size_t window = at(0.05);
    size_t bStart = 0;
    for (size_t i = 0; i + window < pcm.left.size(); i += window / 2)
        if (test::toneLevel(pcm.left, pcm.rate, i, window, 880) > 0.05) {
            bStart = i;
            break;
        }
    ASSERT_GT(bStart, at(0.8));
    ASSERT_LT(bStart, at(2.4));
    // Under the start of the new item the old one still sounds, fading.
    const double oldUnder = test::toneLevel(pcm.left, pcm.rate, bStart + at(0.1), window, 440);
    EXPECT_GT(oldUnder, 0.02);
    EXPECT_LT(oldUnder, 0.5);
    // After the fade only the new item sounds (its own lead ends it two to three seconds in).
    EXPECT_LT(test::toneLevel(pcm.left, pcm.rate, bStart + at(1.0), window, 440), 0.01);
    EXPECT_GT(test::toneLevel(pcm.left, pcm.rate, bStart + at(1.0), window, 880), 0.2);
}

TEST(PlayControl, DraggingTheSeekBarPreviewsAndSeeksWhereReleased) {
    PlayerWindow w(QStringLiteral("null"));
    w.addToQueue({w.tone("long.wav", 440, 4.0)});
    w.player->nowPlaying().playRow(0);
    w.play().onPositionTick();
    auto* bar = w.control<PictureBar>("progressbar1");
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->Max(), 4);
    ASSERT_GT(bar->width(), 40);
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, y));
    EXPECT_TRUE(w.state().DragFlag);
    QTest::mouseMove(bar, QPoint(bar->width() / 4, y));
    EXPECT_EQ(bar->Position(), 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, y));
    EXPECT_FALSE(w.state().DragFlag);
    EXPECT_EQ(bar->Position(), 3);
    EXPECT_NEAR(w.player->streamPlayer->positionSeconds(), 3.0, 0.3);

    // The compact bar of the now-playing page seeks the same player.
    auto* main = w.control<QStackedWidget>("NotebookMAIN");
    for (int i = 0; i < main->count(); ++i)
        if (main->widget(i)->property("notebookPage").toString() == u"show")
            main->setCurrentIndex(i);
    QCoreApplication::processEvents();
    auto* compact = w.control<PictureBar>("PictureBar2");
    w.play().onPositionTick();
    ASSERT_EQ(compact->Max(), 4);
    QTest::mousePress(compact, Qt::LeftButton, {}, QPoint(1, compact->height() / 2));
    QTest::mouseRelease(compact, Qt::LeftButton, {}, QPoint(compact->width() / 4, compact->height() / 2));
    EXPECT_NEAR(w.player->streamPlayer->positionSeconds(), 1.0, 0.3);
}

TEST(PlayControl, VolumePopupStepsTheVolumeAndTheBalanceSliderPans) {
    PlayerWindow w(QStringLiteral("null"));
    w.addToQueue({w.tone("a.wav", 440, 1.5)});
    w.player->nowPlaying().playRow(0);
    w.click("SpeedButton36");
    EXPECT_TRUE(w.player->volumePopup->isVisible());
    w.player->volumePopup->volumeSlider->setValue(3);
    EXPECT_EQ(w.player->streamPlayer->volume(), 30);
    EXPECT_EQ(w.window->settings().parmetr.value(Setting::VolumeStep), QStringLiteral("3"));
    w.control<QSlider>("TrackBar2")->setValue(-10);
    w.play().onPositionTick();
    EXPECT_EQ(w.player->streamPlayer->volume(), 30);
    // The slider's −10 is the core's −100, all to the left (the output itself is checked in
    // the core's own tests).
    EXPECT_EQ(w.play().snapshot().balance, -100);
    w.player->volumePopup->hide();
}

TEST(PlayControl, RoadsFollowTheItemName) {
    PlayerWindow w(QStringLiteral("null"));
    QDir().mkpath(w.file("http"));
    const QString httpFolder = w.file("http/a.wav");
    test::writeTone(httpFolder, 440, 1.0);
    const QString video = w.file("clip.MP4");
    test::writeTone(video, 440, 1.0);

    // A local path holding "http" takes the address road.
    w.play().open(httpFolder, OpenContext::asStation(false));
    EXPECT_EQ(w.state().ItemOrigin, QStringLiteral("r"));
    EXPECT_TRUE(w.state().VkItemFlag);

    // ".MP4" goes to the video road only, which is refused with a status text.
    w.play().open(video);
    EXPECT_EQ(w.state().ItemOrigin, QStringLiteral("n"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("stop"));
    EXPECT_EQ(w.player->streamPlayer->status(), -1);
    EXPECT_TRUE(labelText(w, "Label71").startsWith(QStringLiteral("clip.MP4")));
    ASSERT_FALSE(itext(417).isEmpty());
    EXPECT_TRUE(labelText(w, "Label71").endsWith(itext(417)));
    EXPECT_TRUE(w.shown("SpeedButton8"));

    // A file that no longer exists is stopped right after the attempt.
    w.play().open(w.file("gone.wav"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("stop"));
    EXPECT_TRUE(w.shown("SpeedButton8"));
}

TEST(PlayControl, CrossfadeTextsFollowTheSliders) {
    PlayerWindow w(QStringLiteral("null"));
    w.control<QSlider>("TrackBar13")->setValue(7);
    w.control<QSlider>("TrackBar14")->setValue(2500);

    EXPECT_EQ(labelText(w, "Label27"), itext(88) + QStringLiteral("7") + itext(89));
    EXPECT_EQ(labelText(w, "Label28"), itext(86) + QStringLiteral("25") + itext(87));
    EXPECT_EQ(w.window->settings().parmetr.value(Setting::CrossfadeLength), QStringLiteral("2500"));
}

// A file named like markup plays, and every label, tip and list tip that shows its name shows
// the characters: nothing loads a picture or stretches the window.
TEST(PlayControl, NamesThatLookLikeMarkupShowAsCharacters) {
    PlayerWindow w(QStringLiteral("null"));
    const char* name = "<img src=x.png width=3000> <b>bold.wav";
    const QString path = w.tone(name, 440, 1.5);
    w.addToQueue({path});
    w.click("SpeedButton8");
    ASSERT_EQ(w.state().CurrentItem, path);

    const QString shown = QString::fromUtf8(name);
    int labels = 0;
    for (const QLabel* l : w.window->findChildren<QLabel*>()) {
        if (!l->text().contains(u"<img"))
            continue;
        ++labels;
        EXPECT_TRUE(test::labelShowsAsText(l)) << l->objectName().toStdString();
    }
    EXPECT_GE(labels, 2); // the title and the status line at least
    EXPECT_TRUE(test::tipShowsAsText(w.control<QLabel>("Label71")->toolTip(), shown))
        << w.control<QLabel>("Label71")->toolTip().toStdString();
    for (const QWidget* widget : w.window->findChildren<QWidget*>()) {
        if (!widget->toolTip().contains(u"img"))
            continue;
        EXPECT_TRUE(test::renderedGuessing(widget->toolTip()).contains(u"<img")) << widget->objectName().toStdString();
    }
    int tips = 0;
    for (const QAbstractItemView* view : w.window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = view->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString display = m->index(r, c).data(Qt::DisplayRole).toString();
                if (!display.contains(u"<img"))
                    continue;
                ++tips;
                EXPECT_TRUE(test::tipShowsAsText(m->index(r, c).data(Qt::ToolTipRole).toString(), display))
                    << view->objectName().toStdString();
            }
    }
    EXPECT_GE(tips, 1); // the now-playing list
}
