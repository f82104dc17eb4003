// The peaking equalizer: any number of bands, each an RBJ peaking biquad with its own
// centre, gain and width, on every channel or on one. Bands at 0 dB cost nothing.
#pragma once
#include "engine/audio/shaping/effect.h"

#include <vector>

namespace korvex::audio {

// Coefficients of one peaking biquad, normalised so that a0 = 1.
struct BiquadCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
// RBJ "peakingEQ". With bandwidth (octaves) not 0 it wins over q, as in the band record.
BiquadCoefficients peakingCoefficients(double center, double gainDb, double bandwidthOctaves,
                                       double q, double rate);

class PeakEq final : public Effect {
public:
    EffectType type() const override { return EffectType::PeakEq; }
    Error setParameters(const EffectParams& params) override;
    Error getParameters(EffectParams& params) const override;
    void process(float* samples, int frames, int channels, int rate) override;
    void reset() override;

    int bandCount() const { return static_cast<int>(bands_.size()); }

private:
    struct Band {
        PeakEqParams params;
        bool defined = false;
        bool active = false; // defined, audible and below half the rate
        BiquadCoefficients c;
    };
    void prepare(int channels, int rate);
    void updateBand(Band& b) const;

    std::vector<Band> bands_;
    // Filter state, two values per band and channel: state_[(band * channels + ch) * 2].
    std::vector<double> state_;
    int channels_ = 0;
    int rate_ = 0;
};

} // namespace korvex::audio
