/*
 * Drives a visualisation from a timer. Each tick draws a frame only when the source reports Status
 * 1, and StartDraw leaves a running timer as it is.
 */
#include "visual/plugin_vis_base.h"

#include "visual/vis_source.h"

namespace korvex {

PluginVisBase::PluginVisBase(VisSource* bassObj, QWidget* PaintBox, int milisecond,
                                       QObject* parent)
    : QObject(parent), paintBox(PaintBox), bassObj(bassObj) {
    Timer.setInterval(milisecond);
    connect(&Timer, &QTimer::timeout, this, &PluginVisBase::TimerTick);
}

PluginVisBase::~PluginVisBase() = default;

void PluginVisBase::StartDraw() {
    if (!Timer.isActive())
        Timer.start();
}

void PluginVisBase::StopDraw() {
    Timer.stop();
}

void PluginVisBase::TimerTick() {
    // Without a source the frame is skipped too.
    if (bassObj && bassObj->Status() == 1)
        DrawFrame();
}

} // namespace korvex
