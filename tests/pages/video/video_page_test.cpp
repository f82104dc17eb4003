// The video page on the real renderer and the real player core, with generated clips of one
// colour: what plays is seen in the view's pixels.
#include "picture_rig.h"
#include "recording_navigator.h"

#include "core/lang/interface_texts.h"
#include "pages/video/full_screen.h"
#include "pages/video/mpv_video.h"
#include "pages/video/mpv_view.h"
#include "pages/video/video_page.h"
#include "visual/picture_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace korvex;
using namespace korvex::test;

namespace {

QImage viewPicture(PictureRig& r) {
    return r.pages->videoPage()->view()->grabFramebuffer();
}

bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
}

} // namespace

// A broken file is named and passed over; a red clip shows red, pauses, seeks, plays to its
// end and the list goes on to the blue one.
TEST(VideoPage, PlaysSeeksPausesAndTheEndAdvances) {
    if (!haveDisplay())
        GTEST_SKIP() << "no display for OpenGL (KORVEX_TEST_DISPLAY)";
    PictureRig r;
    const QString broken = r.file("broken.mp4");
    r.folder.write(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    const QString red = writeClip(r.file("red.mp4"), "red", 3);
    const QString blue = writeClip(r.file("blue.mp4"), "blue", 2);
    r.queue({broken, red, blue});
    // libmpv and the OpenGL driver load with the first video, not with the window.
    EXPECT_FALSE(r.pages->video()->started());
    QStringList statuses;
    QObject::connect(r.core.get(), &PlayerCore::changed, [&](const PlayerSnapshot& s, PlayerCore::Changes) {
        if (!statuses.contains(s.status))
            statuses << s.status;
    });
    r.list.playRow(0);
    EXPECT_TRUE(r.pages->video()->started());
    EXPECT_EQ(r.mainPage(), QStringLiteral("video"));
    ASSERT_TRUE(waitFor([&] { return r.list.currentIndex() == 1; }));
    EXPECT_TRUE(std::any_of(statuses.cbegin(), statuses.cend(), [](const QString& s) {
        return s.startsWith(QStringLiteral("broken.mp4")) && s.contains(itext(580));
    })) << statuses.join(u'|').toStdString();

    ASSERT_TRUE(waitFor([&] { return mostly(viewPicture(r), Qt::red); }));
    r.core->onPositionTick();
    EXPECT_EQ(r.s().lengthMs / 100, 30);
    auto* length = r.window.findChild<QLabel*>(QStringLiteral("Label113"));
    EXPECT_EQ(length->text(), QStringLiteral("00:03"));

    // Paused, the position stands still; a seek lands while paused.
    r.core->pause();
    QTest::qWait(300);  // let the pause reach the renderer's threads
    const qint64 pausedAt = r.pages->video()->positionMs();
    QTest::qWait(500);
    EXPECT_EQ(r.pages->video()->positionMs(), pausedAt);
    EXPECT_FALSE(r.window.findChild<QToolButton*>(QStringLiteral("SpeedButton08"))->isHidden());
    EXPECT_TRUE(r.window.findChild<QToolButton*>(QStringLiteral("SpeedButton09"))->isHidden());
    r.core->seekMs(2500);
    ASSERT_TRUE(waitFor([&] { return std::abs(r.pages->video()->positionMs() - 2500) < 100; }));
    r.core->onPositionTick();
    EXPECT_EQ(r.window.findChild<PictureBar*>(QStringLiteral("ProgressBar4"))->Position() / 100, 25);
    EXPECT_EQ(r.list.currentIndex(), 1);

    r.core->play();
    ASSERT_TRUE(waitFor([&] { return r.list.currentIndex() == 2; }));
    ASSERT_TRUE(waitFor([&] { return mostly(viewPicture(r), Qt::blue); }));
    EXPECT_GT(r.pages->videoPage()->view()->framesRendered(), 0);
    // The last entry ends and the player stops.
    ASSERT_TRUE(waitFor([&] { return r.s().state == PlayState::Stopped; }));
    EXPECT_EQ(r.list.currentIndex(), 2);
}

// Full screen from the video's menu and back: the bars hide and come back, the window covers
// the screen and then gets its size back; the resting mouse hides the strip and the cursor.
TEST(VideoPage, FullScreenOnAndOffRestoresTheSize) {
    if (!haveDisplay())
        GTEST_SKIP() << "no display for OpenGL (KORVEX_TEST_DISPLAY)";
    PictureRig r;
    const QString red = writeClip(r.file("red.mp4"), "red", 3);
    r.queue({red});
    r.list.playRow(0);
    ASSERT_EQ(r.mainPage(), QStringLiteral("video"));
    const QSize before = r.window.size();
    const QRect screen = r.window.screen()->geometry();
    VideoPage* page = r.pages->videoPage();

    page->menu()->findChild<QAction*>(QStringLiteral("f7"))->trigger();
    ASSERT_TRUE(r.sizeFile.has_value());
    EXPECT_EQ(r.sizeFile->size(), before);
    ASSERT_TRUE(waitFor([&] { return r.window.size() == screen.size(); }));
    EXPECT_FALSE(r.header->isVisible());
    EXPECT_FALSE(r.bar->isVisible());
    EXPECT_FALSE(page->strip()->isVisible());
    EXPECT_TRUE(page->mouseTimer().isActive());

    struct Tick {
        QPoint at;
        bool stripShown;
    };
    const Tick ticks[] = {
        {{100, 100}, true},   // the first position is new
        {{105, 95}, false},   // within 5 pixels: the strip and the cursor go
        {{111, 95}, true},    // 6 pixels: both come back
        {{111, 95}, false},
    };
    for (const Tick& t : ticks) {
        page->mouseTick(t.at);
        EXPECT_EQ(page->strip()->isVisible(), t.stripShown) << t.at.x();
        EXPECT_EQ(page->cursorHidden(), !t.stripShown);
    }
    // A click keeps the strip until the next click.
    page->viewClicked();
    EXPECT_FALSE(page->mouseTimer().isActive());
    EXPECT_TRUE(page->strip()->isVisible());
    EXPECT_FALSE(page->cursorHidden());
    page->viewClicked();
    EXPECT_TRUE(page->mouseTimer().isActive());

    // A pause with the mouse resting gives the strip and the cursor back and keeps them;
    // playing again lets the resting mouse hide them.
    page->mouseTick({111, 95});
    ASSERT_TRUE(page->cursorHidden());
    r.core->pause();
    EXPECT_FALSE(page->mouseTimer().isActive());
    EXPECT_TRUE(page->strip()->isVisible());
    EXPECT_FALSE(page->cursorHidden());
    r.core->play();
    EXPECT_TRUE(page->mouseTimer().isActive());

    QTest::mouseClick(r.window.findChild<QToolButton*>(QStringLiteral("SpeedButton57")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return r.window.size() == before; }));
    EXPECT_TRUE(r.header->isVisible());
    EXPECT_TRUE(r.bar->isVisible());
    EXPECT_FALSE(page->mouseTimer().isActive());
    EXPECT_FALSE(page->cursorHidden());

    // Away from the page, the player bar's cover leads back to the playing video.
    r.main->setCurrentIndex(0);
    QTest::mouseClick(r.cover, Qt::LeftButton);
    EXPECT_EQ(r.mainPage(), QStringLiteral("video"));

    // The double click goes in and out the same way.
    page->viewDoubleClicked();
    EXPECT_TRUE(r.pages->fullScreen()->active());
    page->viewDoubleClicked();
    EXPECT_FALSE(r.pages->fullScreen()->active());
    ASSERT_TRUE(waitFor([&] { return r.window.size() == before; }));
}

// The sound and subtitle tracks the file has are offered in the video's menu and chosen there.
TEST(VideoPage, SoundAndSubtitleTracksAreOfferedAndChosen) {
    if (!haveDisplay())
        GTEST_SKIP() << "no display for OpenGL (KORVEX_TEST_DISPLAY)";
    PictureRig r;
    const QString srt = r.file("text.srt");
    r.folder.write(QStringLiteral("text.srt"), "1\r\n00:00:00,000 --> 00:00:09,000\r\nHello\r\n");
    const QString clip = r.file("clip.mkv");
    const auto s = [](const char* a) { return QString::fromLatin1(a); };
    ASSERT_TRUE(runFfmpeg({s("-f"), s("lavfi"), s("-i"), s("color=c=red:s=320x240:d=9"), s("-f"), s("lavfi"), s("-i"),
                           s("sine=f=440:d=9"), s("-f"), s("lavfi"), s("-i"), s("sine=f=880:d=9"), s("-i"), srt,
                           s("-map"), s("0"), s("-map"), s("1"), s("-map"), s("2"), s("-map"), s("3"), s("-c:v"),
                           s("mpeg4"), s("-c:a"), s("aac"), s("-c:s"), s("srt"), s("-metadata:s:a:0"), s("title=Main"),
                           s("-metadata:s:a:1"), s("title=Commentary"), s("-metadata:s:a:1"), s("language=eng"),
                           s("-metadata:s:s:0"), s("language=rus"), clip}));
    r.queue({clip});
    r.list.playRow(0);
    MpvVideo* video = r.pages->video();
    // The list comes first, the choice mpv makes follows it.
    ASSERT_TRUE(waitFor([&] {
        const QList<VideoTrack> t = video->tracks();
        return t.size() == 3 && std::any_of(t.cbegin(), t.cend(), [](const VideoTrack& x) { return x.type == u"audio" && x.selected; });
    })) << [&] {
        QStringList out;
        for (const VideoTrack& t : video->tracks())
            out << t.type + u' ' + QString::number(t.id) + u' ' + t.title + (t.selected ? QStringLiteral(" sel") : QString());
        return out.join(u'|').toStdString();
    }();

    QMenu* menu = r.pages->videoPage()->menu();
    const auto entries = [&](const char* name) {
        Q_EMIT menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->findChild<QMenu*>(QLatin1String(name))->actions())
            out << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return out;
    };
    EXPECT_EQ(entries("menuvidAudio"), QStringList({QStringLiteral("Main *"), QStringLiteral("Commentary [eng]")}));
    QStringList subtitles = entries("menuvidSubtitles");
    subtitles.replaceInStrings(QStringLiteral(" *"), QString());
    EXPECT_EQ(subtitles, QStringList({QStringLiteral("rus"), itext(584)}));

    const auto choose = [&](const char* name, int index) {
        Q_EMIT menu->aboutToShow();
        menu->findChild<QMenu*>(QLatin1String(name))->actions().at(index)->trigger();
    };
    choose("menuvidAudio", 1);
    choose("menuvidSubtitles", 0);
    ASSERT_TRUE(waitFor([&] {
        return entries("menuvidAudio").last() == QStringLiteral("Commentary [eng] *") &&
               entries("menuvidSubtitles").first() == QStringLiteral("rus *");
    }));
    choose("menuvidSubtitles", 1);
    ASSERT_TRUE(waitFor([&] { return entries("menuvidSubtitles").last() == itext(584) + QStringLiteral(" *"); })) << entries("menuvidAudio").join(u'|').toStdString() << entries("menuvidSubtitles").join(u'|').toStdString();
}

// Full screen hides the bars of the pages (the group header of the song list) and gives each
// back as it was: one that was hidden stays hidden. A bar handed in later is treated alike.
TEST(VideoPage, FullScreenGivesTheBarsBackAsTheyWere) {
    QMainWindow window;
    auto* central = new QWidget;
    auto* header = new QWidget(central);
    auto* bar = new QWidget(central);
    auto* groupHeader = new QWidget(central);
    auto* hubBar = new QWidget(central);
    window.setCentralWidget(central);
    VideoFrame f;
    f.window = &window;
    f.header = header;
    f.playerBar = bar;
    f.bars.append(groupHeader);
    test::RecordingNavigator nav;
    FullScreen full(f, nav);
    full.addBar(hubBar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (const bool groupShown : {true, false}) {
        SCOPED_TRACE(groupShown ? "group header shown" : "group header hidden");
        groupHeader->setVisible(groupShown);
        hubBar->hide();
        full.enter();
        for (QWidget* w : {header, bar, groupHeader, hubBar})
            EXPECT_TRUE(w->isHidden());
        full.leave();
        EXPECT_FALSE(header->isHidden());
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(groupHeader->isHidden(), !groupShown);
        EXPECT_TRUE(hubBar->isHidden());
    }
}
