// Flanger: a short delay swept by a slow oscillator, fed back and mixed with the dry sound.
#pragma once
#include "engine/audio/shaping/effect.h"

#include <vector>

namespace korvex::audio {

class Flanger final : public Effect {
public:
    EffectType type() const override { return EffectType::Flanger; }
    Error setParameters(const EffectParams& params) override;
    Error getParameters(EffectParams& params) const override;
    void process(float* samples, int frames, int channels, int rate) override;
    void reset() override;

private:
    void prepare(int channels, int rate);

    FlangerParams params_;
    int channels_ = 0;
    int rate_ = 0;
    int length_ = 0;
    std::vector<std::vector<float>> lines_;
    int pos_ = 0;
    double phase_ = 0.0; // oscillator position in cycles, 0 … 1
};

} // namespace korvex::audio
