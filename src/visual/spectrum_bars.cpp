#include "visual/spectrum_bars.h"

#include "visual/spectrum_profile.h"

#include <algorithm>
#include <cmath>

namespace korvex {

SpectrumBars::SpectrumBars() {
    resetReferences(1.0f);
}

void SpectrumBars::setLineCount(int count) {
    LineCount_ = std::clamp(count, kMinLineCount, kMaxLineCount);
}

void SpectrumBars::resetReferences(float scale) {
    for (int i = 0; i < kSpectrumBins; ++i)
        PickData2[i] = scale * kSpectrumReferenceProfile[i];
}

void SpectrumBars::resetHeights() {
    FFTPeacks.fill(0.0f);
    FFTFallOff.fill(0.0f);
    v_FFTFallOff.fill(0.0f);
}

void SpectrumBars::frame(const SpectrumBinsArray& fft, int height) {
    PickData1 = fft;
    normalise();
    groupBars();
    animate(height);
}

void SpectrumBars::normalise() {
    for (int i = 0; i < kSpectrumBins; ++i) {
        float a = std::fabs(PickData1[i]);
        if (!std::isfinite(a))
            a = 0.0f;  // a broken FFT frame shows as silence rather than poisoning the references
        // A loud bin lifts its reference just above itself, so it shows at about 97 %.
        if (a > PickData2[i])
            PickData2[i] = a * 1.03f;
        const float ref = PickData2[i];
        PickData1[i] = ref > 0.0f ? std::min(a / ref * mnog, 1.0f) : 0.0f;
    }
}

void SpectrumBars::groupBars() {
    const int c = binsPerBar();
    // Rising order in place: bar i is written to slot i, which no later bar reads (c ≥ 1).
    for (int i = 0; i < LineCount_; ++i) {
        const int first = c * i;
        const int last = std::min(c * (i + 1), kSpectrumBins - 1);
        float sum = 0.0f, peak = 0.0f;
        for (int b = first; b <= last; ++b) {
            sum += PickData1[b];
            peak = std::max(peak, PickData1[b]);
        }
        const float level = (sum / float(last - first + 1) + peak) / 2.0f;
        PickData1[i] = std::pow(std::max(level, 0.0f), 0.8f);
    }
}

void SpectrumBars::animate(int height) {
    for (int i = 0; i < LineCount_; ++i) {
        const float e = float(roundHalfEven(double(height) * PickData1[i]));

        float& bar = FFTFallOff[i];
        float& speed = v_FFTFallOff[i];
        if (e >= bar) {
            bar = e;
            speed = 0.0f;
        } else {
            if (speed < 2.51f * LineFall)
                speed += LineFall / 2.0f;
            bar -= speed;
        }

        float& peak = FFTPeacks[i];
        if (e >= peak) {
            peak = e;
        } else if (peak - PeakFall < bar && bar - PeakFall > 0.0f) {
            peak -= speed;  // the marker rides down on its bar
        } else {
            peak -= PeakFall;
        }

        if (peak < 0.0f)
            peak = 0.0f;
        if (bar < 0.0f)
            bar = 0.0f;
    }
}

} // namespace korvex
