// Echo: a delayed copy per channel fed back into its delay line, mixed with the dry sound.
#pragma once
#include "engine/audio/shaping/effect.h"

#include <vector>

namespace korvex::audio {

class Echo final : public Effect {
public:
    EffectType type() const override { return EffectType::Echo; }
    Error setParameters(const EffectParams& params) override;
    Error getParameters(EffectParams& params) const override;
    void process(float* samples, int frames, int channels, int rate) override;
    void reset() override;

private:
    void prepare(int channels, int rate);

    EchoParams params_;
    int channels_ = 0;
    int rate_ = 0;
    int length_ = 0;                       // samples per channel line (longest delay + 1)
    std::vector<std::vector<float>> lines_; // one line per channel
    int pos_ = 0;
};

} // namespace korvex::audio
