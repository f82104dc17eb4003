/*
 * A progress bar widget painted from an active and an inactive layer, each a stretched picture or
 * a flat colour. A black and white region marks the filled part. Its shape comes from the style,
 * linear in four directions or a pie sector, within a view rectangle, and it is optionally ANDed
 * with a mask. Two cached stages stay stale until needed: fRecreate marks the region for
 * rebuilding and fComposed marks the composed page. compose() rebuilds them on paint or hit test.
 * followSize() rescales the view rectangle lazily, and every getter and setter that touches
 * geometry calls it first. Pixels of the transparent colour are neither painted nor clickable.
 */
#include "visual/picture_bar.h"

#include "visual/rounding.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvex {

// Computes a*b/c in 64 bits, rounding halves away from zero. For example, mulDiv(7,3,2) is 21/2 =
// 10.5, which gives 11, and mulDiv(-7,3,2) gives -11. A negative c flips both signs first, and c
// of 0 gives -1.
int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    std::int64_t n = std::int64_t(a) * b;
    std::int64_t d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return int(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

namespace {

// ORed into every pixel after the bitwise mixing, so RGB32 pixels keep a full alpha byte.
constexpr QRgb kOpaque = 0xff000000u;

} // namespace

PictureBar::PictureBar(QWidget* parent)
    : QWidget(parent), fInactiveColor(Qt::white), fActiveColor(Qt::blue) {
    // Without tracking, moves with no button held would never reach mouseMoveEvent.
    setMouseTracking(true);
    resize(100, 100);
    // The cached size matches the initial resize, so the first followSize() sees no change and
    // keeps this full 100x100 view bar.
    fLastSize = QSize(100, 100);
    fViewBar = {0, 0, 100, 100};
    fCenter = QPoint(50, 50);
    // Hyp is the widget diagonal: sqrt(20000) is about 141.42, so it becomes 141.
    Hyp = roundHalfEven(std::sqrt(100.0 * 100.0 * 2));
}

PictureBar::~PictureBar() = default;

void PictureBar::setActive(const QImage& picture) {
    // A new picture only invalidates the composed page; the fill region is unaffected.
    fActive = picture;
    pictureChanged();
}

void PictureBar::setInactive(const QImage& picture) {
    fInactive = picture;
    pictureChanged();
}

void PictureBar::setMask(const QImage& picture) {
    fMask = picture;
    maskChanged();
}

void PictureBar::pictureChanged() {
    fComposed = false;
    update();
}

// The scaled mask is dropped and all four edges are made free, then the view bar is fitted to the
// new mask's lit area.
void PictureBar::maskChanged() {
    fScaledMask = QImage();
    fRecreate = true;
    setScalable(true);
    if (!fMask.isNull())
        FitToMask();
    pictureChanged();
}

void PictureBar::setMin(int value) {
    // Rejecting values at or above fMax, together with the matching check in setMax, keeps fMin <
    // fMax, so the span used as a divisor in rebuildRegion stays positive.
    if (value >= fMax || value == fMin)
        return;
    fMin = value;
    // Keep the position inside the range so the filled part never runs backwards or overflows.
    if (fPosition < fMin)
        fPosition = fMin;
    rangeChanged();
}

void PictureBar::setMax(int value) {
    if (value <= fMin || value == fMax)
        return;
    fMax = value;
    if (fPosition > fMax)
        fPosition = fMax;
    rangeChanged();
}

void PictureBar::setPosition(int value) {
    // With range 0..100, setPosition(150) stores 100 and setPosition(-5) stores 0; an unchanged
    // position triggers no repaint.
    value = std::clamp(value, fMin, fMax);
    if (value == fPosition)
        return;
    fPosition = value;
    rangeChanged();
}

void PictureBar::StepIt() {
    if (fPosition < fMax)
        setPosition(fPosition + 1);
}

int PictureBar::PositionAt(int x) const {
    if (width() <= 0)
        return fMin;
    // Maps a widget x to a position: for width 200 and range 0..100, x = 50 gives 25. Points off
    // the bar are clamped into the range.
    const int position = fMin + roundHalfEven(double(x) * (double(fMax) - fMin) / width());
    return std::clamp(position, fMin, fMax);
}

void PictureBar::rangeChanged() {
    fRecreate = true;
    fComposed = false;
    // Range changes repaint immediately instead of queuing an update.
    repaint();
}

// The colour only shows when no active picture is set; the layer falls back to it in compose().
void PictureBar::setActiveColor(const QColor& colour) {
    if (colour == fActiveColor)
        return;
    fActiveColor = colour;
    fComposed = false;
    update();
}

void PictureBar::setInactiveColor(const QColor& colour) {
    if (colour == fInactiveColor)
        return;
    fInactiveColor = colour;
    fComposed = false;
    update();
}

void PictureBar::setTransparentColor(const QColor& colour) {
    if (colour == fTransparentColor)
        return;
    fTransparentColor = colour;
    // Pixels that turn transparent must show what lies beneath, so the parent repaints.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    else
        repaint();
}

void PictureBar::setStyle(PictureBarStyle style) {
    if (style == fStyle)
        return;
    fStyle = style;
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setOffsetLeft(int value) {
    // followSize() runs first so the check works on the current geometry. The value is rejected if
    // it is not positive, if a mask is set (the mask decides the view bar), or if the left edge
    // would reach the right one. Once accepted, the left edge is fixed and no longer scales on
    // resize.
    followSize();
    if (value <= 0 || !fMask.isNull() || fViewBar.right - value <= 0)
        return;
    fViewBar.left = value;
    fLeftFixed = true;
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setOffsetTop(int value) {
    followSize();
    if (value <= 0 || !fMask.isNull() || fViewBar.bottom - value <= 0)
        return;
    fViewBar.top = value;
    fTopFixed = true;
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setOffsetRight(int value) {
    followSize();
    // The offset is measured from the widget's right edge: width 200 with value 10 puts the view
    // bar's right edge at 190.
    const int right = width() - value;
    if (value <= 0 || !fMask.isNull() || right - fViewBar.left <= 0)
        return;
    fViewBar.right = right;
    fRightFixed = true;
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setOffsetBottom(int value) {
    followSize();
    const int bottom = height() - value;
    if (value <= 0 || !fMask.isNull() || bottom - fViewBar.top <= 0)
        return;
    fViewBar.bottom = bottom;
    fBottomFixed = true;
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setCenterX(int value) {
    followSize();
    // The centre must lie strictly inside the widget. followSize() and FitToMask() recompute it
    // from the view bar, which overwrites a value set here.
    if (value <= 0 || value >= width())
        return;
    fCenter.setX(value);
    fRecreate = true;
    fComposed = false;
    update();
}

void PictureBar::setCenterY(int value) {
    followSize();
    if (value <= 0 || value >= height())
        return;
    fCenter.setY(value);
    fRecreate = true;
    fComposed = false;
    update();
}

int PictureBar::OffsetLeft() const {
    // These getters are const but call followSize(), so a resize not yet handled by resizeEvent is
    // already reflected.
    followSize();
    return fViewBar.left;
}

int PictureBar::OffsetTop() const {
    followSize();
    return fViewBar.top;
}

int PictureBar::OffsetRight() const {
    followSize();
    // The view bar stores the right edge as a coordinate, so the offset is what remains up to the
    // widget width.
    return width() - fViewBar.right;
}

int PictureBar::OffsetBottom() const {
    followSize();
    return height() - fViewBar.bottom;
}

int PictureBar::CenterX() const {
    followSize();
    return fCenter.x();
}

int PictureBar::CenterY() const {
    followSize();
    return fCenter.y();
}

QMenu* PictureBar::PopupMenu() const {
    return fPopupMenu;
}

void PictureBar::setPopupMenu(QMenu* menu) {
    fPopupMenu = menu;
}

bool PictureBar::Scalable() const {
    // True unless all four edges are fixed, so a bar with only its left offset set still counts as
    // scalable.
    return !(fLeftFixed && fTopFixed && fRightFixed && fBottomFixed);
}

void PictureBar::setScalable(bool value) {
    // setScalable(false) fixes every edge, and true frees every edge.
    fLeftFixed = fTopFixed = fRightFixed = fBottomFixed = !value;
}

QRect PictureBar::VisibleRect() const {
    followSize();
    // The view bar's right and bottom are exclusive while QRect corners are inclusive: a view bar
    // of 0,0,100,100 gives QRect(0,0)-(99,99), which is 100x100.
    return QRect(QPoint(fViewBar.left, fViewBar.top), QPoint(fViewBar.right - 1, fViewBar.bottom - 1));
}

// Finds the bounding box of the mask's non-black pixels, with right and bottom exclusive, and
// scales it to the widget. For a mask 50 wide lit in columns 10..39 and a widget 200 wide, the
// result is left 40 and right 160, with the centre at 100.
void PictureBar::FitToMask() {
    followSize();
    if (fMask.isNull())
        return;
    const QImage mask = fMask.convertToFormat(QImage::Format_RGB32);
    int left = mask.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Alpha is masked off, so any non-zero colour counts as lit.
            if ((row[x] & 0x00ffffffu) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            if (top < 0)
                top = y;
            bottom = y + 1;
        }
    }
    if (top < 0)
        return;  // an all-black mask fills nothing; the view bar stays as it is
    const int w = width(), h = height();
    fViewBar.left = mulDiv(left, w, mask.width());
    fViewBar.top = mulDiv(top, h, mask.height());
    fViewBar.right = roundHalfEven(double(right) * w / mask.width());
    fViewBar.bottom = roundHalfEven(double(bottom) * h / mask.height());
    fCenter = QPoint((fViewBar.left + fViewBar.right) / 2, (fViewBar.top + fViewBar.bottom) / 2);
    fRecreate = true;
    fComposed = false;
}

// Scales the view bar from the last seen size to the current one. Free edges scale proportionally.
// Fixed left and top edges stay put, and fixed right and bottom edges keep their distance from the
// far side. For a width going from 100 to 200, a free left edge of 10 becomes 20, a fixed right
// edge of 90 becomes 190, and a free right edge of 90 becomes 180.
void PictureBar::followSize() const {
    const QSize newSize = size();
    if (newSize == fLastSize)
        return;
    const QSize oldSize = fLastSize;
    fLastSize = newSize;
    auto scale = [](int side, int now, int before) {
        // When the old side was 0, a non-zero edge jumps to the new size and a zero edge stays 0;
        // this avoids dividing by zero.
        return before > 0 ? mulDiv(side, now, before) : (side > 0 ? now : 0);
    };
    if (!fLeftFixed)
        fViewBar.left = scale(fViewBar.left, newSize.width(), oldSize.width());
    if (!fTopFixed)
        fViewBar.top = scale(fViewBar.top, newSize.height(), oldSize.height());
    fViewBar.right = fRightFixed ? fViewBar.right + newSize.width() - oldSize.width()
                                 : scale(fViewBar.right, newSize.width(), oldSize.width());
    fViewBar.bottom = fBottomFixed ? fViewBar.bottom + newSize.height() - oldSize.height()
                                   : scale(fViewBar.bottom, newSize.height(), oldSize.height());
    Hyp = roundHalfEven(std::sqrt(double(newSize.width()) * newSize.width() +
                              double(newSize.height()) * newSize.height()));
    // The centre is reset to the view bar's middle, so a centre set by setCenterX/Y does not
    // survive a resize.
    fCenter = QPoint((fViewBar.left + fViewBar.right) / 2, (fViewBar.top + fViewBar.bottom) / 2);
    fScaledMask = QImage();
    fRecreate = true;
    fComposed = false;
}

void PictureBar::resizeEvent(QResizeEvent* event) {
    followSize();
    QWidget::resizeEvent(event);
    update();
}

// Paints the fill region at widget size, white where filled and black where empty. A linear fill
// length is mulDiv(extent, done, span): with a view width of 80, range 0..100 and position 25,
// pbsLeftRight fills 20 px from the left edge and pbsRightLeft fills 20 px ending at the right
// edge.
void PictureBar::rebuildRegion() const {
    const QSize size = this->size();
    if (fRegion.size() != size)
        fRegion = QImage(size, QImage::Format_RGB32);
    fRegion.fill(Qt::black);
    if (size.isEmpty()) {
        // There is nothing to paint, and the flag is cleared so the region is not rebuilt again
        // until something changes.
        fRecreate = false;
        return;
    }
    const int span = fMax - fMin;
    const int done = fPosition - fMin;
    const int vbLeft = fViewBar.left, vbTop = fViewBar.top;
    const int vbWidth = fViewBar.right - fViewBar.left;
    const int vbHeight = fViewBar.bottom - fViewBar.top;
    {
        QPainter p(&fRegion);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        switch (fStyle) {
        case PictureBarStyle::pbsLeftRight:
            p.fillRect(QRect(vbLeft, vbTop, mulDiv(vbWidth, done, span), vbHeight), Qt::white);
            break;
        case PictureBarStyle::pbsRightLeft: {
            const int w = mulDiv(vbWidth, done, span);
            p.fillRect(QRect(fViewBar.right - w, vbTop, w, vbHeight), Qt::white);
            break;
        }
        case PictureBarStyle::pbsUpDown:
            p.fillRect(QRect(vbLeft, vbTop, vbWidth, mulDiv(vbHeight, done, span)), Qt::white);
            break;
        case PictureBarStyle::pbsDownUp: {
            const int h = mulDiv(vbHeight, done, span);
            p.fillRect(QRect(vbLeft, fViewBar.bottom - h, vbWidth, h), Qt::white);
            break;
        }
        case PictureBarStyle::pbsClockWise:
        case PictureBarStyle::pbsCClockWise: {
            const QRect viewRect(vbLeft, vbTop, vbWidth, vbHeight);
            const QRect circle(fCenter.x() - Hyp, fCenter.y() - Hyp, 2 * Hyp, 2 * Hyp);
            // At the minimum nothing is filled. At the maximum the whole ellipse is filled, or the
            // whole view rectangle when a mask supplies the shape.
            if (fPosition == fMin)
                break;
            if (fPosition == fMax) {
                if (fMask.isNull())
                    p.drawEllipse(viewRect);
                else
                    p.fillRect(viewRect, Qt::white);
                break;
            }
            // Sectors start at twelve o'clock; Qt counts positive angles counter-clockwise.
            const int sweep = mulDiv(360 * 16, done, span);
            const int signedSweep = fStyle == PictureBarStyle::pbsClockWise ? -sweep : sweep;
            // Without a mask the pie fits the view rectangle. With a mask the pie uses a circle of
            // radius Hyp, the widget diagonal, around fCenter, so the sector reaches every corner
            // and the mask cuts it to shape.
            p.drawPie(fMask.isNull() ? viewRect : circle, 90 * 16, signedSweep);
            break;
        }
        }
    }
    if (!fMask.isNull()) {
        // The mask is stretched to the widget size, ignoring aspect, and cached until the size or
        // the mask changes.
        if (fScaledMask.size() != size)
            fScaledMask = fMask.convertToFormat(QImage::Format_RGB32)
                              .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int y = 0; y < size.height(); ++y) {
            auto* dst = reinterpret_cast<QRgb*>(fRegion.scanLine(y));
            const auto* src = reinterpret_cast<const QRgb*>(fScaledMask.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                dst[x] = (dst[x] & src[x]) | kOpaque;
        }
    }
    fRecreate = false;
}

void PictureBar::compose() const {
    followSize();
    if (fRecreate)
        rebuildRegion();
    // Cached pages are reused only if nothing marked them stale and the page still matches the
    // widget size.
    if (fComposed && Page2.size() == size())
        return;
    const QSize size = this->size();
    auto layer = [&size](const QImage& picture, const QColor& colour) {
        QImage page(size, QImage::Format_RGB32);
        if (picture.isNull()) {
            // A layer with no picture is a flat fill of its colour, or black when that colour is
            // invalid; a picture is stretched over the whole widget.
            page.fill(colour.isValid() ? colour.rgb() : QColor(Qt::black).rgb());
        } else {
            page.fill(Qt::black);
            QPainter p(&page);
            p.drawImage(QRect(QPoint(0, 0), size), picture);
        }
        return page;
    };
    Page2 = layer(fInactive, fInactiveColor);
    Page1 = layer(fActive, fActiveColor);
    // The raster operations of the layered paint: filled AND region, empty AND NOT region, OR.
    for (int y = 0; y < size.height(); ++y) {
        auto* empty = reinterpret_cast<QRgb*>(Page2.scanLine(y));
        const auto* filled = reinterpret_cast<const QRgb*>(Page1.constScanLine(y));
        const auto* region = reinterpret_cast<const QRgb*>(fRegion.constScanLine(y));
        // A white region pixel takes the filled layer and a black one takes the empty layer; the
        // result is written into Page2, which becomes the composed picture.
        for (int x = 0; x < size.width(); ++x)
            empty[x] = (filled[x] & region[x]) | (empty[x] & ~region[x]) | kOpaque;
    }
    fComposed = true;
}

QImage PictureBar::composedPicture() const {
    compose();
    return Page2;
}

bool PictureBar::hitTest(const QPoint& point) const {
    if (!rect().contains(point))
        return false;
    if (!fTransparentColor.isValid())
        return true;
    compose();
    // Only the RGB bits are compared with the composed picture, so pixels of the transparent
    // colour let clicks pass to whatever lies beneath.
    return (Page2.pixel(point) & 0x00ffffffu) != (fTransparentColor.rgb() & 0x00ffffffu);
}

void PictureBar::paintEvent(QPaintEvent*) {
    compose();
    QPainter p(this);
    if (!fTransparentColor.isValid()) {
        p.drawImage(0, 0, Page2);
        return;
    }
    // Pixels of the transparent colour stay unpainted, so the parent shows through.
    QImage shown = Page2.convertToFormat(QImage::Format_ARGB32);
    // Alpha is ignored when matching; matching pixels are set to 0, which makes them fully
    // transparent in ARGB32.
    const QRgb key = fTransparentColor.rgb() & 0x00ffffffu;
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if ((row[x] & 0x00ffffffu) == key)
                row[x] = 0;
    }
    p.drawImage(0, 0, shown);
}

void PictureBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // An ignored press propagates to the parent widget. Only a left press arms fPressed, which
    // later decides clicked().
    if (!hitTest(pos)) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        fPressed = true;
    Q_EMIT mousePressed(event->button(), event->modifiers(), pos);
}

void PictureBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // While a button holds the mouse on the bar, moves belong to it wherever they go.
    if (!fPressed && !hitTest(pos)) {
        event->ignore();
        return;
    }
    Q_EMIT mouseMoved(event->buttons(), event->modifiers(), pos);
}

void PictureBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A left release after a left press on the bar is delivered wherever it happens. clicked()
    // also needs the release point to hit the bar.
    const bool wasPressed = fPressed && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        fPressed = false;
    if (!wasPressed && !hitTest(pos)) {
        event->ignore();
        return;
    }
    Q_EMIT mouseReleased(event->button(), event->modifiers(), pos);
    if (wasPressed && hitTest(pos))
        Q_EMIT clicked();
}

void PictureBar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!hitTest(pos)) {
        event->ignore();
        return;
    }
    // Arming fPressed here means the release that follows a double click also emits clicked() when
    // it lands on the bar.
    if (event->button() == Qt::LeftButton)
        fPressed = true;
    Q_EMIT mousePressed(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void PictureBar::contextMenuEvent(QContextMenuEvent* event) {
    if (!hitTest(event->pos())) {
        event->ignore();
        return;
    }
    bool handled = false;
    // A connected handler can set `handled` to stop the bar's own menu from appearing.
    Q_EMIT contextPopup(event->pos(), handled);
    if (!handled && fPopupMenu)
        fPopupMenu->popup(event->globalPos());
    // The event is accepted even when no menu was shown, so it does not reach the parent.
    event->accept();
}

} // namespace korvex
