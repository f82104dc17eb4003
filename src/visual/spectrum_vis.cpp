/*
 * Draws the bar spectrum into VisBuff. Each tick DrawSpectrum reads one FFT from bassObj, lets
 * bars_ update levels, bar heights and peaks for the frame height, copies each bar's columns out
 * of BitmapSpectrum_, a gradient pattern of the frame's size, and plots a one-row peak marker.
 * SizeChanged must rebuild that pattern after any change of frame size or pen colours; StartDraw
 * does so and rescales the references before the base class starts drawing.
 */
#include "visual/spectrum_vis.h"

#include "visual/vis_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvex {

Spectrum::Spectrum(VisSource* bassObj, QWidget* PaintBox, int milisecond, QObject* parent)
    : DrawnVisualisation(bassObj, PaintBox, milisecond, parent) {
    SetDefaults();
}

void Spectrum::SetDefaults() {
    PeakColor_ = QColor(150, 150, 150);
    setPenColor(QColor(24, 132, 8));
    PenColor2_ = QColor(255, 0, 0);
    PenCenter_ = 0.8f;
    setDrawType(1);
    bars_.setLineCount(50);
    bars_.PeakFall = 0.7f;
    bars_.LineFall = 3.0f;
    LineWidth_ = 3;
    PeakShow_ = true;
    bars_.mnog = 1.0f;
    bars_.mnogMatrix = 0.8f;
    setDrawX(2);
    setDrawY(0);
    SizeChanged();
    bars_.resetHeights();
    bars_.resetReferences(1.0f);
}

void Spectrum::SizeChanged() {
    const QSize size = VisBuff.size();
    BitmapSpectrum_ = QImage(size, QImage::Format_RGB32);
    BitmapSpectrum_.fill(PenColor());
    if (size.isEmpty())
        return;
    // A vertical gradient from PenColor2 at the top to PenColor at PenCenter of the height, in
    // 16-bit channels as the system's gradient fill takes them.
    const int gradientRows = std::min(roundHalfEven(double(size.height()) * PenCenter_), size.height());
    const QColor top = PenColor2_, bottom = PenColor();
    // 65535/255 is 257, so channel 132 becomes 33924, and the later shift by 8 gives 132 back.
    auto channel16 = [](int c) { return roundHalfEven(c / 255.0 * 65535.0); };
    const int t[3] = {channel16(top.red()), channel16(top.green()), channel16(top.blue())};
    const int b[3] = {channel16(bottom.red()), channel16(bottom.green()), channel16(bottom.blue())};
    for (int y = 0; y < gradientRows; ++y) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (t[k] + int((std::int64_t(b[k]) - t[k]) * y / gradientRows)) >> 8;
        const QRgb colour = qRgb(c[0], c[1], c[2]);
        auto* row = reinterpret_cast<QRgb*>(BitmapSpectrum_.scanLine(y));
        std::fill(row, row + size.width(), colour);
    }
}

void Spectrum::StartDraw() {
    SizeChanged();
    bars_.resetReferences(bars_.mnogMatrix);
    DrawnVisualisation::StartDraw();
}

void Spectrum::DrawFrame() {
    DrawSpectrum(DrawX(), DrawY());
}

void Spectrum::DrawSpectrum(int X, int Y) {
    const int H = VisBuff.height();
    const int W = VisBuff.width();
    if (FrmClear())
        fillBackground();

    SpectrumBinsArray fft{};
    // Without a channel the bars see silence and fall.
    if (!bassObj || !bassObj->GetData(fft))
        fft.fill(0.0f);
    bars_.frame(fft, H);

    // The frame may have been resized since the pattern was built; copying from a smaller pattern
    // would read outside it.
    if (BitmapSpectrum_.size() != VisBuff.size())
        SizeChanged();

    // Copies the pattern's column span [left, right) of rows [top, bottom) into the frame, clipped.
    auto copyPattern = [&](int left, int right, int top, int bottom) {
        left = std::max(left, 0);
        right = std::min(right, W);
        top = std::max(top, 0);
        bottom = std::min(bottom, H);
        // With H 40 and Y 0, a bar of 10 copies rows 30–39; a bar of 0 gives an empty row range.
        if (left >= right)
            return;
        for (int y = top; y < bottom; ++y)
            std::memcpy(reinterpret_cast<QRgb*>(VisBuff.scanLine(y)) + left,
                        reinterpret_cast<const QRgb*>(BitmapSpectrum_.constScanLine(y)) + left,
                        sizeof(QRgb) * std::size_t(right - left));
    };
    auto plot = [&](int left, int right, int y, QRgb colour) {
        left = std::max(left, 0);
        right = std::min(right, W);
        if (y < 0 || y >= H || left >= right)
            return;
        auto* row = reinterpret_cast<QRgb*>(VisBuff.scanLine(y));
        std::fill(row + left, row + right, colour);
    };

    const QRgb peakColour = PeakColor_.rgb();
    for (int i = 0; i < bars_.LineCount(); ++i) {
        const int bar = roundHalfEven(bars_.FFTFallOff[i]);
        const int peak = roundHalfEven(bars_.FFTPeacks[i]);
        switch (DrawType()) {
        case 1: {
            // Width 3 and X 2 put bar 0 on columns 2–4 and bar 1 on 6–8, leaving a one-pixel gap.
            const int x = i * (LineWidth_ + 1) + X;
            // The marker goes down before the bar, so when peak equals bar the pattern covers it;
            // mode 0 plots it last, on top.
            if (PeakShow_)
                plot(x, x + LineWidth_, Y + H - peak, peakColour);
            copyPattern(x, x + LineWidth_, Y + H - bar, Y + H);
            break;
        }
        case 0: {
            const int x = i + X;
            copyPattern(x, x + 1, Y + H - bar, Y + H);
            if (PeakShow_)
                plot(x, x + 1, Y + H - peak, peakColour);
            break;
        }
        default:
            break;
        }
    }
    presentFrame();
}

} // namespace korvex
