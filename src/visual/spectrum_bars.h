// The spectrum's frame-to-frame model: normalises FFT bins against reference levels, folds
// them into bars and animates bar fall and peak markers. No drawing and no toolkit here.
#pragma once
#include "visual/rounding.h"
#include "visual/vis_source.h"

namespace korvex {

class SpectrumBars {
public:
    static constexpr int kMinLineCount = 3;
    static constexpr int kMaxLineCount = 255;

    SpectrumBars();

    // Number of bars; kept within 3..255.
    int LineCount() const { return LineCount_; }
    void setLineCount(int count);
    // Bins per bar: Trunc(256 / LineCount). Bar i reads bins c·i .. c·(i+1), at most 255.
    int binsPerBar() const { return kSpectrumBins / LineCount_; }

    // Reference levels become `scale` × the profile (StartDraw); SetDefaults uses scale 1.
    void resetReferences(float scale);
    // Bars, peaks and fall speeds to 0.
    void resetHeights();

    // One frame: `fft` holds the 256 magnitudes read for it, `height` is the frame height in
    // pixels. Updates the references, bar levels, bar heights and peaks.
    void frame(const SpectrumBinsArray& fft, int height);

    // The steps of a frame, public so each can be checked on its own.
    void normalise();                 // PickData1 against PickData2, in place
    void groupBars();                 // PickData1[0 .. LineCount) become bar levels
    void animate(int height);         // FFTFallOff, v_FFTFallOff, FFTPeacks

    float mnog = 1.0f;        // output gain
    float mnogMatrix = 0.8f;  // scale of the reference profile on StartDraw
    float PeakFall = 0.7f;    // peak fall per frame, pixels
    float LineFall = 3.0f;    // bar acceleration unit

    SpectrumBinsArray FFTPeacks{};     // peak marker heights, pixels
    SpectrumBinsArray FFTFallOff{};    // shown bar heights, pixels
    SpectrumBinsArray v_FFTFallOff{};  // bar fall speeds, pixels per frame
    SpectrumBinsArray PickData1{};     // bins of the frame, then bar levels
    SpectrumBinsArray PickData2{};     // per-bin reference levels

private:
    int LineCount_ = 50;
};

} // namespace korvex
