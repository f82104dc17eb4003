// Spectrum: the bar spectrum analyser of the player bar. Each tick reads one FFT, lets
// SpectrumBars shape and animate the bars, and cuts the bars out of a precomputed colour
// pattern into the frame.
#pragma once
#include "visual/drawn_visualisation.h"
#include "visual/spectrum_bars.h"

namespace korvex {

class Spectrum : public DrawnVisualisation {
    Q_OBJECT
public:
    Spectrum(VisSource* bassObj, QWidget* PaintBox, int milisecond, QObject* parent = nullptr);

    void DrawFrame() override;
    void SetDefaults() override;
    // Rebuilds the bar pattern for the frame size and the pen colours.
    void SizeChanged() override;
    // Resets the reference levels to mnogMatrix × the profile, then starts the timer.
    void StartDraw() override;
    // Draws one frame with its bars offset by (X, Y) and shows it.
    virtual void DrawSpectrum(int X, int Y);

    int LineCount() const { return bars_.LineCount(); }
    void setLineCount(int count) { bars_.setLineCount(count); }
    int LineWidth() const { return LineWidth_; }
    void setLineWidth(int width) { LineWidth_ = std::max(width, 0); }
    bool PeakShow() const { return PeakShow_; }
    void setPeakShow(bool show) { PeakShow_ = show; }
    float PeakFall() const { return bars_.PeakFall; }
    void setPeakFall(float fall) { bars_.PeakFall = fall; }
    float LineFall() const { return bars_.LineFall; }
    void setLineFall(float fall) { bars_.LineFall = fall; }
    float mnog() const { return bars_.mnog; }
    void setMnog(float gain) { bars_.mnog = gain; }
    float mnogMatrix() const { return bars_.mnogMatrix; }
    void setMnogMatrix(float scale) { bars_.mnogMatrix = scale; }
    QColor PeakColor() const { return PeakColor_; }
    void setPeakColor(const QColor& colour) { PeakColor_ = colour; }
    QColor PenColor2() const { return PenColor2_; }
    void setPenColor2(const QColor& colour) { PenColor2_ = colour; }
    float PenCenter() const { return PenCenter_; }
    void setPenCenter(float fraction) { PenCenter_ = fraction; }

    // The pattern the bars are cut from, and the model behind them.
    const QImage& BitmapSpectrum() const { return BitmapSpectrum_; }
    const SpectrumBars& bars() const { return bars_; }

private:
    SpectrumBars bars_;
    QImage BitmapSpectrum_;
    int LineWidth_ = 3;
    bool PeakShow_ = true;
    QColor PeakColor_{150, 150, 150};
    QColor PenColor2_{255, 0, 0};
    float PenCenter_ = 0.8f;
};

} // namespace korvex
