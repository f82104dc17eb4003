/*
 * Exercises PictureBar, a widget that fills part of its area in proportion to Position within
 * Min..Max. The tests cover range clamping, the fill edge of each style, the mapping between mouse
 * pixels and positions, offsets and centre across resizes, masks, transparent-colour hit testing,
 * stretched pictures and mulDiv rounding. Most tests place the bar in a shown host window, grab it
 * as RGB32, and count pixels of the active red and the unfilled white. A solid fill is proven when
 * the bounding box's area equals the pixel count.
 */
#include "visual/picture_bar.h"

#include "snapshot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using korvex::PictureBar;
using korvex::PictureBarStyle;

namespace {

// Red is the active colour that BarHost sets, and white is what unfilled pixels show by default.
// Magenta is the outside colour of pillInactive, which one test declares transparent.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kMagenta = qRgb(255, 0, 255);

// A shown host window holding one bar, so resizes and mouse events behave as in the player.
struct BarHost {
    QWidget window;
    PictureBar* bar;
    // A 10-pixel margin surrounds the bar. processEvents after show lets geometry and the first
    // paint settle before any grab.
    explicit BarHost(QSize size) : bar(new PictureBar(&window)) {
        window.resize(size.width() + 20, size.height() + 20);
        bar->setGeometry(QRect(QPoint(10, 10), size));
        bar->setActiveColor(QColor(kRed));
        window.show();
        QCoreApplication::processEvents();
    }
};

// Bounding box and pixel count of the pixels of one colour.
struct Coverage {
    QRect box;
    int count = 0;
};

// Compares only the RGB bits, so the alpha byte is ignored. The box grows by union with each
// matching 1×1 rectangle, and no match leaves an empty box and a count of 0.
Coverage coverage(const QImage& image, QRgb colour) {
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                c.box |= QRect(x, y, 1, 1);
                ++c.count;
            }
    return c;
}

QImage grabbed(PictureBar* bar) {
    // Converting to RGB32 makes pixel() directly comparable with the qRgb constants.
    return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// setMin(100) is ignored because 100 is not below Max 100, and setMax(0) is ignored likewise.
// Position is clamped into the range, and StepIt adds 1 but never passes Max.
TEST(PictureBar, RangeAndPositionAreClamped) {
    PictureBar bar;
    bar.setMin(100);  // not below Max 100
    EXPECT_EQ(bar.Min(), 0);
    bar.setMax(0);  // not above Min 0
    EXPECT_EQ(bar.Max(), 100);
    bar.setPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 100);
    bar.setPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 1);

    // Shrinking Max to 50 pulls Position 80 down to 50. Raising Min to 10 later pulls −20 up to
    // 10.
    bar.setPosition(80);
    bar.setMax(50);  // the position follows a range that shrinks under it
    EXPECT_EQ(bar.Max(), 50);
    EXPECT_EQ(bar.Position(), 50);
    bar.setMin(-20);
    bar.setPosition(-30);
    EXPECT_EQ(bar.Position(), -20);
    bar.setMin(10);
    EXPECT_EQ(bar.Position(), 10);
}

TEST(PictureBar, WideBarAtHalfFillsExactlyHalf) {
    // 1006 × 50 / 100 = 503 columns, filled over the whole 8-pixel height.
    BarHost host(QSize(1006, 8));
    host.bar->setPosition(50);
    const Coverage c = coverage(grabbed(host.bar), kRed);
    EXPECT_EQ(c.box, QRect(0, 0, 503, 8));
    EXPECT_EQ(c.count, 503 * 8);
}

TEST(PictureBar, MousePositionsMapToBarPositions) {
    BarHost host(QSize(1006, 8));
    PictureBar* bar = host.bar;
    struct Case {
        int width, max, x, expected;
    };
    const Case cases[] = {
        {1006, 240, 0, 0},   {1006, 240, 503, 120}, {1006, 240, 1006, 240}, {1006, 240, 3, 1},
        {1006, 240, -20, 0}, {1006, 240, 2000, 240},
        {200, 100, 1, 0},    {200, 100, 3, 2},      {200, 100, 5, 2},  // halves go to even
    };
    for (const Case& c : cases) {
        bar->resize(c.width, 8);
        bar->setMax(c.max);
        EXPECT_EQ(bar->PositionAt(c.x), c.expected) << c.width << " " << c.max << " " << c.x;
    }
    bar->resize(1006, 8);
    bar->setMax(240);  // a four-minute track in whole seconds
    // Lets the resize take effect before the click is sent.
    QCoreApplication::processEvents();

    // The press reports the pixel it hit; the position follows from it and fills to there.
    QSignalSpy pressed(bar, &PictureBar::mousePressed);
    // 251 × 240 / 1006 ≈ 59.88, so the position is 60.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(251, 4));
    ASSERT_EQ(pressed.count(), 1);
    // The third signal argument carries the pressed point in bar coordinates.
    const int position = bar->PositionAt(pressed.at(0).at(2).toPoint().x());
    EXPECT_EQ(position, 60);
    bar->setPosition(position);
    EXPECT_EQ(coverage(grabbed(bar), kRed).box, QRect(0, 0, 252, 8));  // 1006 × 60 / 240 = 251.5
}

// At 25 of 100 the fill is 50 of 200 columns or 10 of 40 rows, taken from the style's own edge.
// Position 0 fills nothing in every style, the sector styles included.
TEST(PictureBar, EveryStyleFillsFromItsOwnEdge) {
    struct Case {
        PictureBarStyle style;
        int position;
        QRect filled;  // empty: nothing filled
    };
    // A 200 × 40 bar, range 0..100.
    const Case cases[] = {
        {PictureBarStyle::pbsLeftRight, 25, QRect(0, 0, 50, 40)},
        {PictureBarStyle::pbsRightLeft, 25, QRect(150, 0, 50, 40)},
        {PictureBarStyle::pbsUpDown, 25, QRect(0, 0, 200, 10)},
        {PictureBarStyle::pbsDownUp, 25, QRect(0, 30, 200, 10)},
        {PictureBarStyle::pbsLeftRight, 100, QRect(0, 0, 200, 40)},
        {PictureBarStyle::pbsRightLeft, 100, QRect(0, 0, 200, 40)},
        {PictureBarStyle::pbsUpDown, 100, QRect(0, 0, 200, 40)},
        {PictureBarStyle::pbsDownUp, 100, QRect(0, 0, 200, 40)},
        {PictureBarStyle::pbsLeftRight, 0, QRect()},
        {PictureBarStyle::pbsRightLeft, 0, QRect()},
        {PictureBarStyle::pbsUpDown, 0, QRect()},
        {PictureBarStyle::pbsDownUp, 0, QRect()},
        {PictureBarStyle::pbsClockWise, 0, QRect()},
        {PictureBarStyle::pbsCClockWise, 0, QRect()},
    };
    // One host serves all cases. Each case changes only the style and the position.
    BarHost host(QSize(200, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " at " << c.position);
        host.bar->setStyle(c.style);
        host.bar->setPosition(c.position);
        const QImage image = grabbed(host.bar);
        const Coverage red = coverage(image, kRed);
        EXPECT_EQ(red.box, c.filled);
        EXPECT_EQ(red.count, c.filled.width() * c.filled.height());
        // Every pixel is either red or white; no third colour such as a border is drawn.
        EXPECT_EQ(coverage(image, kWhite).count, 200 * 40 - red.count);
    }
}

TEST(PictureBar, SectorsTurnFromTwelveOClock) {
    BarHost host(QSize(100, 100));
    PictureBar* bar = host.bar;
    bar->setStyle(PictureBarStyle::pbsClockWise);
    bar->setPosition(25);
    QImage image = grabbed(bar);
    korvex::test::saveSnapshot(image, QStringLiteral("picturebar_clockwise_25"));
    // At 25 clockwise from twelve o'clock, only the upper-right quarter is filled.
    EXPECT_EQ(image.pixel(70, 30), kRed);    // upper right quarter
    EXPECT_EQ(image.pixel(30, 30), kWhite);  // upper left
    EXPECT_EQ(image.pixel(70, 70), kWhite);  // lower right

    bar->setStyle(PictureBarStyle::pbsCClockWise);
    image = grabbed(bar);
    EXPECT_EQ(image.pixel(30, 30), kRed);
    EXPECT_EQ(image.pixel(70, 30), kWhite);

    // The style is still counter-clockwise. At 75 it covers the upper-left, lower-left and
    // lower-right quarters.
    bar->setPosition(75);
    image = grabbed(bar);
    EXPECT_EQ(image.pixel(70, 30), kWhite);  // the last quarter is still open
    EXPECT_EQ(image.pixel(30, 70), kRed);

    bar->setPosition(100);  // the whole ellipse of the view bar, corners stay empty
    image = grabbed(bar);
    EXPECT_EQ(image.pixel(50, 50), kRed);
    EXPECT_EQ(image.pixel(50, 2), kRed);
    EXPECT_EQ(image.pixel(2, 2), kWhite);
    EXPECT_EQ(image.pixel(97, 97), kWhite);
}

TEST(PictureBar, OffsetsFixSidesAcrossResizes) {
    BarHost host(QSize(200, 40));
    PictureBar* bar = host.bar;
    bar->setOffsetLeft(10);
    bar->setOffsetRight(30);
    bar->setOffsetTop(0);  // not above 0: ignored
    bar->setOffsetRight(200);  // would leave no width: ignored
    // Right 30 leaves columns 10..169 of 200. The ignored writes left top at 0 and right at 30.
    EXPECT_EQ(bar->VisibleRect(), QRect(QPoint(10, 0), QPoint(169, 39)));
    EXPECT_TRUE(bar->Scalable());  // top and bottom still scale

    bar->setPosition(50);
    Coverage red = coverage(grabbed(bar), kRed);
    // Half of the 160 visible columns is 80, starting at the left offset 10.
    EXPECT_EQ(red.box, QRect(10, 0, 80, 40));

    // Fixed left stays, fixed right keeps its distance, the free bottom scales.
    bar->resize(300, 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->OffsetLeft(), 10);
    EXPECT_EQ(bar->OffsetRight(), 30);
    EXPECT_EQ(bar->OffsetBottom(), 0);
    EXPECT_EQ(bar->CenterX(), (10 + 270) / 2);
    EXPECT_EQ(bar->CenterY(), 40);
    red = coverage(grabbed(bar), kRed);
    // The visible width becomes 300 − 10 − 30 = 260, and half of it is 130. CenterX is (10 + 270)
    // / 2 = 140, and CenterY is half the new height of 80.
    EXPECT_EQ(red.box, QRect(10, 0, 130, 80));

    bar->setScalable(false);
    EXPECT_FALSE(bar->Scalable());
    bar->setScalable(true);
    bar->setOffsetTop(5);
    bar->resize(600, 80);  // free sides scale with the width
    QCoreApplication::processEvents();
    // After the false/true toggle, left and right scale with the width: 10 → 20 and 30 → 60 as it
    // goes from 300 to 600.
    EXPECT_EQ(bar->OffsetLeft(), 20);
    EXPECT_EQ(bar->OffsetRight(), 60);
    EXPECT_EQ(bar->OffsetTop(), 5);  // fixed by its own write
}

TEST(PictureBar, CentreAcceptsOnlyInsidePoints) {
    BarHost host(QSize(100, 60));
    PictureBar* bar = host.bar;
    EXPECT_EQ(bar->CenterX(), 50);
    EXPECT_EQ(bar->CenterY(), 30);
    // The values 0, the width 100 and the height 60 are refused and the centre stays at 50, 30.
    // The values 99 and 59 are accepted.
    bar->setCenterX(0);
    bar->setCenterX(100);
    bar->setCenterY(60);
    EXPECT_EQ(bar->CenterX(), 50);
    EXPECT_EQ(bar->CenterY(), 30);
    bar->setCenterX(99);
    bar->setCenterY(59);
    EXPECT_EQ(bar->CenterX(), 99);
    EXPECT_EQ(bar->CenterY(), 59);
}

namespace {

// A 40 × 20 mask whose white part is a "pill" spanning columns 4..35 and rows 5..14.
QImage pillMask() {
    QImage mask(40, 20, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A rounded rectangle 32 × 10 at (4, 5) with radius 5, whose white part marks the shape.
    p.drawRoundedRect(QRect(4, 5, 32, 10), 5, 5);
    return mask;
}

// The same shape as an empty-part picture: grey inside, magenta (transparent) outside.
QImage pillInactive() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(kMagenta);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    // A grey shape of the same size as the mask, which shows where the bar is empty.
    p.drawRoundedRect(QRect(4, 5, 32, 10), 5, 5);
    return picture;
}

// Records the presses that reach the bar's parent.
class PressRecorder : public QWidget {
public:
    QList<QPoint> presses;

protected:
    // Stores the press point in this widget's coordinates, so the test can tell whether a press
    // fell through the bar.
    void mousePressEvent(QMouseEvent* e) override { presses.append(e->position().toPoint()); }
};

} // namespace

TEST(PictureBar, MaskCutsTheFillAndFitsTheViewBar) {
    BarHost host(QSize(80, 40));
    PictureBar* bar = host.bar;
    bar->setOffsetLeft(3);
    ASSERT_EQ(bar->OffsetLeft(), 3);
    bar->setMask(pillMask());
    // Scaled ×2 from the mask's bounding box 4..36 × 5..15.
    EXPECT_EQ(bar->VisibleRect(), QRect(QPoint(8, 10), QPoint(71, 29)));
    EXPECT_EQ(bar->CenterX(), 40);
    EXPECT_EQ(bar->CenterY(), 20);
    EXPECT_TRUE(bar->Scalable());
    bar->setOffsetLeft(20);  // a mask owns the view bar
    EXPECT_EQ(bar->OffsetLeft(), 8);

    // The fill covers columns 8..39.
    bar->setPosition(50);  // 32 of the 64 view-bar columns
    const QImage image = grabbed(bar);
    korvex::test::saveSnapshot(image, QStringLiteral("picturebar_mask_50"));
    EXPECT_EQ(image.pixel(30, 20), kRed);
    EXPECT_EQ(image.pixel(39, 20), kRed);
    EXPECT_EQ(image.pixel(40, 20), kWhite);  // past the fill
    EXPECT_EQ(image.pixel(30, 5), kWhite);   // outside the mask
    // (9, 11) maps to mask point (4.5, 5.5), inside the radius-5 corner, so it stays unfilled.
    EXPECT_EQ(image.pixel(9, 11), kWhite);   // the rounded corner is cut away
    const Coverage red = coverage(image, kRed);
    EXPECT_EQ(red.box, QRect(8, 10, 32, 20));
}

TEST(PictureBar, ClicksOutsideTheShapeGoToTheParent) {
    PressRecorder window;
    window.resize(120, 60);
    auto* bar = new PictureBar(&window);
    bar->setGeometry(10, 10, 80, 40);
    bar->setActiveColor(QColor(kRed));
    bar->setInactive(pillInactive());
    bar->setMask(pillMask());
    bar->setTransparentColor(QColor(kMagenta));
    bar->setPosition(30);
    window.show();
    QCoreApplication::processEvents();

    QSignalSpy pressed(bar, &PictureBar::mousePressed);
    QSignalSpy released(bar, &PictureBar::mouseReleased);
    QSignalSpy clicked(bar, &PictureBar::clicked);

    // Only points inside the mask's shape hit, whether filled or empty. (2, 2) lies outside the
    // shape entirely.
    EXPECT_FALSE(bar->hitTest(QPoint(2, 2)));
    EXPECT_FALSE(bar->hitTest(QPoint(9, 11)));  // rounded corner
    EXPECT_TRUE(bar->hitTest(QPoint(60, 20)));   // empty part inside the shape
    EXPECT_TRUE(bar->hitTest(QPoint(20, 20)));   // filled part

    // A press inside the shape emits pressed, released and clicked with the local point, and the
    // parent receives nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(60, 20));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(2).toPoint(), QPoint(60, 20));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(2).toPoint(), QPoint(60, 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(window.presses.isEmpty());

    // Outside the shape the bar emits nothing. The parent receives the press shifted by the bar's
    // origin (10, 10).
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(3, 35));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(window.presses.size(), 1);
    EXPECT_EQ(window.presses.at(0), QPoint(13, 45));  // in the parent's coordinates

    // Without a transparent colour the whole rectangle is the control's.
    bar->setTransparentColor(QColor());
    // The same point now counts as a second click on the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(3, 35));
    EXPECT_EQ(clicked.count(), 2);
}

TEST(PictureBar, TransparentPixelsShowTheParent) {
    QWidget window;
    window.resize(100, 60);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    window.setPalette(palette);
    auto* bar = new PictureBar(&window);
    bar->setGeometry(10, 10, 80, 40);
    bar->setActiveColor(QColor(kRed));
    bar->setInactive(pillInactive());
    bar->setMask(pillMask());
    bar->setPosition(40);
    window.show();
    QCoreApplication::processEvents();

    QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // (12, 12) is bar point (2, 2), outside the pill, where the inactive picture's magenta is
    // painted as it is.
    EXPECT_EQ(image.pixel(12, 12), kMagenta);  // no transparent colour yet
    bar->setTransparentColor(QColor(kMagenta));
    QCoreApplication::processEvents();
    image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    korvex::test::saveSnapshot(image, QStringLiteral("picturebar_shaped_on_parent"));
    // With magenta declared transparent, the parent's green shows through, and no magenta pixel
    // remains anywhere.
    EXPECT_EQ(image.pixel(12, 12), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(30, 30), kRed);
    // Bar point (70, 20) is inside the pill but past the 40 % fill, so it shows the grey inactive
    // picture.
    EXPECT_EQ(image.pixel(80, 30), qRgb(90, 90, 90));
    EXPECT_EQ(coverage(image, kMagenta).count, 0);
}

TEST(PictureBar, PicturesAreStretchedOverTheControl) {
    BarHost host(QSize(100, 10));
    PictureBar* bar = host.bar;
    // A 2 × 1 picture, red on the left pixel and green on the right one.
    QImage active(2, 1, QImage::Format_RGB32);
    active.setPixel(0, 0, qRgb(200, 0, 0));
    active.setPixel(1, 0, qRgb(0, 200, 0));
    bar->setActive(active);
    bar->setInactiveColor(QColor(0, 0, 60));
    bar->setPosition(75);
    const QImage image = grabbed(bar);
    // The picture spans the 100-pixel control, so x 10 takes the left pixel and x 60 the right
    // one. x 80 lies past the fill at 75 and shows the inactive colour.
    EXPECT_EQ(image.pixel(10, 5), qRgb(200, 0, 0));
    EXPECT_EQ(image.pixel(60, 5), qRgb(0, 200, 0));
    EXPECT_EQ(image.pixel(80, 5), qRgb(0, 0, 60));

    // An empty image makes the bar paint the active colour again.
    bar->setActive(QImage());  // back to the plain colour
    EXPECT_EQ(grabbed(bar).pixel(60, 5), kRed);
}

TEST(PictureBar, MulDivRoundsLikeWindows) {
    struct Case {
        int a, b, c, expected;
    };
    // The quotient a × b / c is rounded half away from zero: 5/2 gives 3 and −5/2 gives −3, while
    // 7/3 gives 2 and 8/3 gives 3. A zero divisor returns −1. 2000000000 × 2 exceeds a 32-bit int,
    // yet the result 1000000000 is exact.
    const Case cases[] = {
        {1006, 50, 100, 503}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3},
        {7, 1, 3, 2},         {8, 1, 3, 3}, {1, 1, 0, -1},  {2000000000, 2, 4, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korvex::mulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}
