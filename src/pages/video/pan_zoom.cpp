/*
 * Works out the start and end rectangles of a picture's pan-and-zoom effect and the rectangle at
 * any moment between them. panZoomRects picks the rectangles: zooms run between the whole picture
 * and a centred inner box, slides move a view-shaped window from one end of the picture to the
 * other, and Custom keeps the caller's. panZoomAt mixes those two rectangles linearly and
 * stretches the result to the view's aspect ratio around its centre.
 */
#include "pages/video/pan_zoom.h"

#include <algorithm>
#include <cmath>

namespace korvex {

QStringList panZoomEffectNames() {
    return {QStringLiteral("Zoom In (25%)"), QStringLiteral("Zoom In (50%)"), QStringLiteral("Zoom Out (25%)"),
            QStringLiteral("Zoom Out (50%)"), QStringLiteral("Slide"), QStringLiteral("Reverse Slide"),
            QStringLiteral("Custom...")};
}

int roundHalfEven(double value) {
    // 2.5 rounds to 2 and 3.5 to 4.
    return int(std::nearbyint(value));  // the default rounding mode: half to even
}

PanZoomRects panZoomRects(PanZoomEffect effect, QSize picture, QSize view, const PanZoomRects& current) {
    const int W = picture.width(), H = picture.height();
    // A zero-sized view counts as 1 so the slide ratios never divide by zero.
    const int VW = std::max(1, view.width()), VH = std::max(1, view.height());
    // Inner(a, b) = (W·b/100, H·b/100, W·a/100, H·a/100), each rounded half to even.
    const auto inner = [&](int a, int b, int& left, int& top, int& right, int& bottom) {
        // For a 1000×600 picture, inner(80, 20) gives (200, 120, 800, 480).
        left = roundHalfEven(double(W * b) / 100);
        top = roundHalfEven(double(H * b) / 100);
        right = roundHalfEven(double(W * a) / 100);
        bottom = roundHalfEven(double(H * a) / 100);
    };
    const auto whole = [&](int& left, int& top, int& right, int& bottom) {
        left = 0;
        top = 0;
        right = W - 1;
        bottom = H - 1;
    };
    PanZoomRects r;
    switch (effect) {
    case PanZoomEffect::ZoomIn25:
        whole(r.startX1, r.startY1, r.startX2, r.startY2);
        inner(80, 20, r.endX1, r.endY1, r.endX2, r.endY2);
        break;
    case PanZoomEffect::ZoomIn50:
        whole(r.startX1, r.startY1, r.startX2, r.startY2);
        inner(65, 35, r.endX1, r.endY1, r.endX2, r.endY2);
        break;
    case PanZoomEffect::ZoomOut25:
        inner(80, 20, r.startX1, r.startY1, r.startX2, r.startY2);
        whole(r.endX1, r.endY1, r.endX2, r.endY2);
        break;
    case PanZoomEffect::ZoomOut50:
        inner(65, 35, r.startX1, r.startY1, r.startX2, r.startY2);
        whole(r.endX1, r.endY1, r.endX2, r.endY2);
        break;
    case PanZoomEffect::Slide:
    case PanZoomEffect::ReverseSlide: {
        int a[4], b[4];
        // Compares the picture's and view's proportions: a 1000×2000 picture in an 800×600 view is
        // taller (3.33 > 1.25).
        if (double(H) / VH > double(W) / VW) {
            // Taller than the view: the picture moves vertically.
            const int h = roundHalfEven(double(W) * VH / VW);
            a[0] = 0, a[1] = 0, a[2] = W, a[3] = h;
            b[0] = 0, b[1] = H - h, b[2] = W, b[3] = H;
        } else {
            // A 2000×1000 picture in an 800×600 view gives w = 1333: windows (0,0,1333,1000) and
            // (667,0,2000,1000).
            const int w = roundHalfEven(double(H) * VW / VH);
            a[0] = 0, a[1] = 0, a[2] = w, a[3] = H;
            b[0] = W - w, b[1] = 0, b[2] = W, b[3] = H;
        }
        // Slide runs from the top or left end to the other; ReverseSlide runs the other way.
        const int* from = effect == PanZoomEffect::Slide ? a : b;
        const int* to = effect == PanZoomEffect::Slide ? b : a;
        r = {from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]};
        break;
    }
    case PanZoomEffect::Custom:
        r = current;
        break;
    }
    return r;
}

QRectF panZoomAt(const PanZoomRects& r, double t, QSize view) {
    // Times outside 0..1 hold the end rectangles.
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](int a, int b) { return a + (b - a) * t; };
    QRectF rect(QPointF(mix(r.startX1, r.endX1), mix(r.startY1, r.endY1)),
                QPointF(mix(r.startX2, r.endX2), mix(r.startY2, r.endY2)));
    // An empty view or rectangle is returned unstretched, which also avoids dividing by a zero
    // height.
    if (view.isEmpty() || rect.isEmpty())
        return rect;
    const double want = double(view.width()) / view.height();
    const QPointF centre = rect.center();
    // The short side grows to the view's ratio: a 600×600 box in an 800×600 view becomes 800×600
    // about the same centre.
    if (rect.width() / rect.height() < want)
        rect.setWidth(rect.height() * want);
    else
        rect.setHeight(rect.width() / want);
    rect.moveCenter(centre);
    return rect;
}

} // namespace korvex
