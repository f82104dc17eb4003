/*
 * A drawing timer for visualisations with no frame buffer and no panel events: StartDraw starts
 * the timer, and each tick calls DrawFrame only while the source reports status 1.
 */
#include "visual/bass_simple_vis_lite.h"

#include "visual/vis_source.h"

namespace korvex {

TBassSimpleVisLite::TBassSimpleVisLite(VisSource* bassObj, QWidget* PaintBox, int milisecond,
                                       QObject* parent)
    : QObject(parent), paintBox(PaintBox), bassObj(bassObj) {
    Timer.setInterval(milisecond);
    connect(&Timer, &QTimer::timeout, this, &TBassSimpleVisLite::TimerTick);
}

TBassSimpleVisLite::~TBassSimpleVisLite() = default;

void TBassSimpleVisLite::StartDraw() {
    if (!Timer.isActive())
        Timer.start();
}

void TBassSimpleVisLite::StopDraw() {
    Timer.stop();
}

void TBassSimpleVisLite::TimerTick() {
    // With no source, or any other status, a tick does nothing, so whatever was drawn last stays
    // on the panel.
    if (bassObj && bassObj->Status() == 1)
        DrawFrame();
}

} // namespace korvex
