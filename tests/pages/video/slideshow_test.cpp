// The slideshow: "photo.ini" and its settings page, the pan-zoom rectangles, and the show
// itself over generated pictures.
#include "picture_rig.h"

#include "core/lang/interface_texts.h"
#include "pages/video/frame_pacer.h"
#include "pages/video/pan_zoom.h"
#include "pages/video/photo_settings_page.h"
#include "pages/video/slideshow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>

using namespace korvex;
using namespace korvex::test;

TEST(Slideshow, EffectRectanglesFollowThePictureAndTheView) {
    struct Case {
        PanZoomEffect effect;
        QSize picture, view;
        PanZoomRects want;
    };
    const Case cases[] = {
        {PanZoomEffect::ZoomIn25, {1000, 800}, {1920, 1080}, {0, 0, 999, 799, 200, 160, 800, 640}},
        {PanZoomEffect::ZoomIn50, {1000, 800}, {1920, 1080}, {0, 0, 999, 799, 350, 280, 650, 520}},
        {PanZoomEffect::ZoomOut25, {1000, 800}, {1920, 1080}, {200, 160, 800, 640, 0, 0, 999, 799}},
        // 562.5 rounds to the even 562.
        {PanZoomEffect::Slide, {1000, 2000}, {1920, 1080}, {0, 0, 1000, 562, 0, 1438, 1000, 2000}},
        {PanZoomEffect::ReverseSlide, {1000, 2000}, {1920, 1080}, {0, 1438, 1000, 2000, 0, 0, 1000, 562}},
        // Wider than the view: panned across.
        {PanZoomEffect::Slide, {4000, 1000}, {1920, 1080}, {0, 0, 1778, 1000, 2222, 0, 4000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(panZoomEffectNames().at(int(c.effect)).toStdString());
        EXPECT_EQ(panZoomRects(c.effect, c.picture, c.view), c.want);
    }
    const PanZoomRects custom{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(panZoomRects(PanZoomEffect::Custom, {10, 10}, {10, 10}, custom), custom);
    // Halfway through a zoom the rectangle is halfway, widened to the view's shape.
    const QRectF mid = panZoomAt({0, 0, 1000, 500, 200, 100, 800, 400}, 0.5, QSize(200, 100));
    EXPECT_DOUBLE_EQ(mid.width(), 800);
    EXPECT_DOUBLE_EQ(mid.height(), 400);
    EXPECT_EQ(mid.center(), QPointF(500, 250));
}

// The settings page shows the existing pictures last line first; adding writes the file,
// removing takes out exactly that picture's line.
TEST(Slideshow, SettingsPageKeepsPhotoIni) {
    PictureRig r;
    PhotoSettingsPage* page = r.pages->photoSettings();
    const QString a = writePicture(r.file("a.png"), "red");
    const QString b = writePicture(r.file("b.png"), "green");
    const QString c = writePicture(r.file("c.png"), "blue");
    const QString gone = r.file("gone.png");

    page->open();  // no "photo.ini" yet: nothing to show
    EXPECT_EQ(page->thumbnails()->count(), 0);

    page->choosePictures = [&] { return QStringList{a, gone, b}; };
    page->addPictures();
    page->choosePictures = [&] { return QStringList{c, a}; };
    page->addPictures();
    EXPECT_EQ(readLines(PhotoList::file()), QStringList({a, gone, b, c, a}));
    EXPECT_EQ(page->shownPaths(), QStringList({a, c, b, a}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->thumbnails()->item(0)->icon().isNull(); }, 10000));

    page->thumbnails()->setCurrentRow(1);  // c
    page->removeSelected();
    EXPECT_EQ(readLines(PhotoList::file()), QStringList({a, gone, b, a}));
    EXPECT_EQ(page->shownPaths(), QStringList({a, b, a}));
}

// Three pictures and a missing one: the show runs the three in order and round again, with a
// changing frame, the playing title on its bar, and Escape ends it.
TEST(Slideshow, ShowsThePicturesWithTheTitleAndEscapeCloses) {
    PictureRig r;
    const QStringList pictures = {writePicture(r.file("red.png"), "red", 800, 600), r.file("gone.jpg"),
                                  writePicture(r.file("green.png"), "lime", 600, 800),
                                  writePicture(r.file("blue.png"), "blue", 640, 480)};
    r.folder.write(QStringLiteral("photo.ini"), pictures.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    const QString song = writeTone(r.file("Night Song.wav"), 440, 20);
    r.queue({song});
    r.list.playRow(0);
    ASSERT_EQ(r.s().state, PlayState::Playing);

    r.pages->playMenu()->findChild<QAction*>(QStringLiteral("SpeedButton38"))->trigger();
    Slideshow* show = r.pages->slideshow();
    EXPECT_EQ(r.nowPlayingShown, 1);
    ASSERT_TRUE(show->isVisible());
    EXPECT_TRUE(show->running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return show->geometry() == show->screen()->geometry(); }, 5000))
        << show->geometry().width() << 'x' << show->geometry().height();
    EXPECT_EQ(show->pictures(), QStringList({pictures[0], pictures[2], pictures[3]}));
    EXPECT_EQ(show->findChild<QLabel*>(QStringLiteral("Label7"))->text(), QStringLiteral("Night Song.wav"));
    EXPECT_FALSE(show->findChild<QLabel*>(QStringLiteral("Label6"))->text().isEmpty());

    const auto shown = [&](QColor c) { return QTest::qWaitFor([&] { return mostly(show->view()->grab().toImage(), c); }, 10000); };
    ASSERT_TRUE(shown(Qt::red));
    EXPECT_FALSE(show->view()->moving());  // the first picture stands still

    // Twenty steps of 300 ms make one picture; the next comes in motion.
    for (int i = 0; i < 20; ++i)
        show->stepTick();
    EXPECT_EQ(show->selected(), 1);
    ASSERT_TRUE(shown(QColor(0, 255, 0)));
    EXPECT_TRUE(show->view()->moving());
    const int framesBefore = show->view()->framesDrawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->view()->framesDrawn() > framesBefore + 5; }, 5000));

    show->nextPicture();
    ASSERT_TRUE(shown(Qt::blue));
    for (int i = 0; i < 20; ++i)
        show->stepTick();
    EXPECT_EQ(show->selected(), 0);  // round again after the last
    ASSERT_TRUE(shown(Qt::red));

    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_FALSE(show->isVisible());
    EXPECT_FALSE(show->running());
}

// An unreadable picture is named in the status line and the show goes on.
TEST(Slideshow, AnUnsupportedPictureIsNamedAndPassedOver) {
    PictureRig r;
    const QString junk = r.file("junk.png");
    r.folder.write(QStringLiteral("junk.png"), QByteArray(512, 'j'));
    const QString red = writePicture(r.file("red.png"), "red");
    r.folder.write(QStringLiteral("photo.ini"), (red + QStringLiteral("\r\n") + junk + QStringLiteral("\r\n")).toUtf8());
    QStringList notices;
    QObject::connect(r.core.get(), &PlayerCore::changed, [&](const PlayerSnapshot& s, PlayerCore::Changes what) {
        if (what & PlayerCore::Change::Notice)
            notices << s.notice;
    });
    r.pages->startSlideshow();
    Slideshow* show = r.pages->slideshow();
    ASSERT_TRUE(show->isVisible());
    show->nextPicture();  // the junk
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 10000));
    EXPECT_EQ(notices.first(), itext(585) + QStringLiteral(": junk.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->selected() == 0 && mostly(show->view()->grab().toImage(), Qt::red); }, 10000));
    show->closeShow();
}

// Update requests that come much faster than the screen refreshes are a stand-in timer's;
// slow or uneven ones still keep the screen's pace.
TEST(Slideshow, FramePacerTellsTheScreensPaceFromAFasterStandIn) {
    struct Case {
        QList<double> intervals;
        double hz;
        bool screenPace;
    } const cases[] = {
        {{16.7, 16.6, 16.7, 16.8, 16.6, 16.7, 16.7, 16.6}, 60, true},
        {{5, 5, 5, 5.1, 4.9, 5, 5, 5}, 60, false},          // Qt's 5 ms stand-in
        {{5, 5, 40, 5, 5, 60, 5, 5}, 60, false},            // a busy moment does not fool it
        {{33, 34, 33, 50, 33, 34, 33, 33}, 60, true},       // every other refresh is still paced
        {{6.9, 6.9, 7, 6.9, 7, 6.9, 6.9, 7}, 144, true},    // a fast screen
        {{6.9, 6.9, 7, 6.9, 7, 6.9, 6.9, 7}, 60, false},
        {{7, 7, 7, 7, 7, 7, 7, 7}, 0, false},               // rate unknown: taken as 60 Hz
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::followsScreen(c.intervals, c.hz), c.screenPace) << c.intervals.first() << " at " << c.hz;
}

// Each frame shows the motion where the time since its start puts it: one late frame halfway
// through shows the halfway picture, and a frame after the end the end rectangle, where the
// motion rests.
TEST(Slideshow, TheMotionFollowsTheTimeNotTheFrames) {
    PanZoomView view;
    view.resize(100, 100);
    qint64 now = 1000;
    view.setClock([&] { return now; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Left half red, right half blue; the slide pans from the left square to the right one.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    const PanZoomRects slide = panZoomRects(PanZoomEffect::Slide, picture.size(), view.size());
    ASSERT_EQ(slide, (PanZoomRects{0, 0, 100, 100, 100, 0, 200, 100}));
    view.runMotion(picture, slide, 11000);
    EXPECT_TRUE(view.moving());

    const auto colourAt = [&](int x) { return view.grab().toImage().pixelColor(x, 50); };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    EXPECT_TRUE(near(colourAt(75), Qt::red));
    now += 5500;
    EXPECT_TRUE(near(colourAt(20), Qt::red));
    EXPECT_TRUE(near(colourAt(80), Qt::blue));
    EXPECT_TRUE(view.moving());

    now += 6000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.moving(); }, 5000));
    EXPECT_TRUE(near(colourAt(25), Qt::blue));
}
