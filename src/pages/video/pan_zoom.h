// The slideshow's motion: the start and end rectangles of each pan-and-zoom effect (in
// picture pixels: left, top, right, bottom) and the rectangle in between at a moment of it.
#pragma once
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace korvex {

enum class PanZoomEffect { ZoomIn25, ZoomIn50, ZoomOut25, ZoomOut50, Slide, ReverseSlide, Custom };

// The names of `cmbPZEffect`, in its order.
QStringList panZoomEffectNames();

struct PanZoomRects {
    // left, top, right, bottom; not QRect's own right() (which is left + width − 1).
    int startX1 = 0, startY1 = 0, startX2 = 0, startY2 = 0;
    int endX1 = 0, endY1 = 0, endX2 = 0, endY2 = 0;
    bool operator==(const PanZoomRects&) const = default;
};

// The rectangles of `effect` for a picture of `picture` pixels in a view of `view` pixels;
// Custom keeps `current`.
PanZoomRects panZoomRects(PanZoomEffect effect, QSize picture, QSize view, const PanZoomRects& current = {});

// Rounds half to the even neighbour, as the effect rectangles do.
int roundHalfEven(double value);

// The part of the picture shown at `t` (0 … 1) of the motion, moving at constant speed, with
// the aspect ratio of `view` kept by widening the rectangle around its centre.
QRectF panZoomAt(const PanZoomRects& r, double t, QSize view);

} // namespace korvex
