#include "visual/bass_simple_vis.h"

#include "visual/vis_source.h"

#include <QEvent>
#include <QPainter>

namespace korvex {

TBassSimpleVis::TBassSimpleVis(VisSource* bassObj, QWidget* PaintBox, int milisecond,
                               QObject* parent)
    : QObject(parent), paintBox(PaintBox), bassObj(bassObj) {
    resizeFrame(PaintBox ? PaintBox->size() : QSize());
    Timer.setInterval(milisecond);
    connect(&Timer, &QTimer::timeout, this, &TBassSimpleVis::TimerTick);
    if (PaintBox)
        PaintBox->installEventFilter(this);
    // Derived classes apply their own defaults in their constructors: a virtual call from here
    // would only reach this class's empty SetDefaults.
}

TBassSimpleVis::~TBassSimpleVis() {
    Timer.stop();
    if (paintBox)
        paintBox->removeEventFilter(this);
}

void TBassSimpleVis::resizeFrame(QSize size) {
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

void TBassSimpleVis::fillBackground() {
    VisBuff.fill(BkgColor_);
    if (UseBkg_ && !BackBmp.isNull()) {
        QPainter p(&VisBuff);
        p.drawImage(0, 0, BackBmp);
    }
}

void TBassSimpleVis::Clear() {
    fillBackground();
    presentFrame();
}

void TBassSimpleVis::StartDraw() {
    // Restarting an active timer would only delay its next tick.
    if (!Timer.isActive())
        Timer.start();
}

void TBassSimpleVis::StopDraw() {
    Timer.stop();
    Clear();
}

void TBassSimpleVis::SetBackGround(bool Active, const QImage& BkgCanvas) {
    UseBkg_ = Active;
    if (BkgCanvas.isNull())
        return;
    QPainter p(&BackBmp);
    p.drawImage(0, 0, BkgCanvas);
}

void TBassSimpleVis::TimerTick() {
    const int status = bassObj ? bassObj->Status() : -1;
    if (status == 1)
        DrawFrame();
    else if (status != 2)
        Clear();
}

void TBassSimpleVis::setWidth(int width) {
    if (paintBox) {
        resizingPanel_ = true;
        paintBox->resize(width, paintBox->height());
        resizingPanel_ = false;
    }
    resizeFrame(QSize(width, VisBuff.height()));
    SizeChanged();
}

void TBassSimpleVis::setHeight(int height) {
    if (paintBox) {
        resizingPanel_ = true;
        paintBox->resize(paintBox->width(), height);
        resizingPanel_ = false;
    }
    resizeFrame(QSize(VisBuff.width(), height));
    SizeChanged();
}

void TBassSimpleVis::presentFrame() {
    framePresented_ = true;
    if (paintBox)
        paintBox->update();
}

bool TBassSimpleVis::eventFilter(QObject* watched, QEvent* event) {
    if (watched != paintBox.data())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Paint && framePresented_) {
        // The panel's own look stays until the first frame has been shown on it.
        QPainter p(paintBox);
        p.drawImage(0, 0, VisBuff);
        return true;
    }
    if (event->type() == QEvent::Resize && !resizingPanel_ && paintBox->size() != VisBuff.size()) {
        // Layouts may resize the panel; the frame follows so the bars keep their pixel sizes.
        resizeFrame(paintBox->size());
        SizeChanged();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
