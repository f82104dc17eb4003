#include "visual/drawn_visualisation.h"

#include "visual/vis_source.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cstring>

namespace korvex {
namespace {

// The smallest rectangle holding every pixel where `a` and `b` differ; empty when they are the
// same, the whole of `a` when they cannot be compared.
QRect changedRect(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.format() != QImage::Format_RGB32)
        return a.rect();
    const int w = a.width();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(ra, rb, sizeof(QRgb) * std::size_t(w)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0;
        while (ra[x0] == rb[x0])
            ++x0;
        int x1 = w - 1;
        while (ra[x1] == rb[x1])
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

DrawnVisualisation::DrawnVisualisation(VisSource* bassObj, QWidget* PaintBox, int milisecond,
                               QObject* parent)
    : QObject(parent), paintBox(PaintBox), bassObj(bassObj) {
    resizeFrame(PaintBox ? PaintBox->size() : QSize());
    Timer.setInterval(milisecond);
    connect(&Timer, &QTimer::timeout, this, &DrawnVisualisation::TimerTick);
    if (PaintBox)
        PaintBox->installEventFilter(this);
    watchWindow();
    // Derived classes apply their own defaults in their constructors: a virtual call from here
    // would only reach this class's empty SetDefaults.
}

DrawnVisualisation::~DrawnVisualisation() {
    Timer.stop();
    if (paintBox)
        paintBox->removeEventFilter(this);
    if (window_)
        window_->removeEventFilter(this);
}

void DrawnVisualisation::watchWindow() {
    QWidget* w = paintBox ? paintBox->window() : nullptr;
    if (w == window_ || w == paintBox)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = w;
    if (w)
        w->installEventFilter(this);
}

void DrawnVisualisation::resizeFrame(QSize size) {
    size = size.expandedTo(QSize(0, 0));
    VisBuff = QImage(size, QImage::Format_RGB32);
    VisBuff.fill(BkgColor_);
    QImage background(size, QImage::Format_RGB32);
    background.fill(Qt::black);
    if (!BackBmp.isNull()) {
        QPainter p(&background);
        p.drawImage(0, 0, BackBmp);
    }
    BackBmp = background;
}

void DrawnVisualisation::fillBackground() {
    VisBuff.fill(BkgColor_);
    if (UseBkg_ && !BackBmp.isNull()) {
        QPainter p(&VisBuff);
        p.drawImage(0, 0, BackBmp);
    }
}

void DrawnVisualisation::Clear() {
    fillBackground();
    presentFrame();
}

void DrawnVisualisation::StartDraw() {
    drawing_ = true;
    followPanel();
}

void DrawnVisualisation::StopDraw() {
    drawing_ = false;
    Timer.stop();
    Clear();
}

void DrawnVisualisation::PauseDraw() {
    drawing_ = false;
    Timer.stop();
}

bool DrawnVisualisation::panelSeen() const {
    return paintBox && paintBox->isVisible() && !hiddenBySystem_ && !paintBox->window()->isMinimized() &&
           !VisBuff.isNull();
}

void DrawnVisualisation::followPanel() {
    const bool run = drawing_ && panelSeen();
    // Restarting an active timer would only delay its next tick.
    if (run && !Timer.isActive())
        Timer.start();
    else if (!run)
        Timer.stop();
}

void DrawnVisualisation::SetBackGround(bool Active, const QImage& BkgCanvas) {
    UseBkg_ = Active;
    if (BkgCanvas.isNull())
        return;
    QPainter p(&BackBmp);
    p.drawImage(0, 0, BkgCanvas);
}

void DrawnVisualisation::TimerTick() {
    const int status = bassObj ? bassObj->Status() : -1;
    if (status == 1)
        DrawFrame();
    else if (status != 2)
        Clear();
}

void DrawnVisualisation::setWidth(int width) {
    if (paintBox) {
        resizingPanel_ = true;
        paintBox->resize(width, paintBox->height());
        resizingPanel_ = false;
    }
    resizeFrame(QSize(width, VisBuff.height()));
    SizeChanged();
}

void DrawnVisualisation::setHeight(int height) {
    if (paintBox) {
        resizingPanel_ = true;
        paintBox->resize(paintBox->width(), height);
        resizingPanel_ = false;
    }
    resizeFrame(QSize(VisBuff.width(), height));
    SizeChanged();
}

void DrawnVisualisation::presentFrame() {
    const QRect changed = framePresented_ ? changedRect(VisBuff, shown_) : VisBuff.rect();
    shown_ = VisBuff;
    if (!paintBox || changed.isEmpty())
        return;
    if (!framePresented_) {
        framePresented_ = true;
        // From now on the frame covers the panel: nothing under it needs painting.
        paintBox->setAttribute(Qt::WA_OpaquePaintEvent);
        paintBox->update();
        return;
    }
    paintBox->update(changed);
}

bool DrawnVisualisation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.data() && watched != paintBox.data()) {
        if (event->type() == QEvent::WindowStateChange)
            followPanel();
        return QObject::eventFilter(watched, event);
    }
    if (watched != paintBox.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        if (!framePresented_)
            break;  // the panel's own look stays until the first frame has been shown on it
        {
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            QPainter p(paintBox);
            p.drawImage(area.topLeft(), shown_, area);
            // A panel larger than the frame (between a resize and its frame) shows background.
            if (!shown_.rect().contains(area))
                for (const QRect& rest : QRegion(area).subtracted(shown_.rect()))
                    p.fillRect(rest, BkgColor_);
        }
        return true;
    case QEvent::Resize:
        if (!resizingPanel_ && paintBox->size() != VisBuff.size()) {
            // Layouts may resize the panel; the frame follows so the bars keep their pixel sizes.
            resizeFrame(paintBox->size());
            SizeChanged();
        }
        followPanel();
        break;
    case QEvent::ParentChange:
        watchWindow();
        followPanel();
        break;
    case QEvent::WindowStateChange:  // the panel is a window of its own
        followPanel();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A spontaneous hide is the window system's: minimised or unmapped, still "visible".
        hiddenBySystem_ = event->type() == QEvent::Hide && event->spontaneous();
        followPanel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
