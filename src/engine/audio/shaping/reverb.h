// Reverb with the "waves reverb" controls: parallel feedback combs whose loop gain gives the
// asked decay time, a damping filter in each loop that shortens the decay of high
// frequencies by the asked ratio, then two diffusing all-passes; left and right use
// slightly different lengths so the tail is wide.
#pragma once
#include "engine/audio/shaping/effect.h"

#include <array>
#include <vector>

namespace korvex::audio {

class Reverb final : public Effect {
public:
    EffectType type() const override { return EffectType::Reverb; }
    Error setParameters(const EffectParams& params) override;
    Error getParameters(EffectParams& params) const override;
    void process(float* samples, int frames, int channels, int rate) override;
    void reset() override;

    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;

private:
    struct Line {
        std::vector<float> buf;
        int pos = 0;
    };
    struct Comb {
        Line line;
        float feedback = 0.0f;
        float damp = 0.0f;
        float store = 0.0f;
    };
    struct ChannelState {
        std::array<Comb, kCombs> combs;
        std::array<Line, kAllPasses> allPasses;
    };
    void prepare(int channels, int rate);
    void updateGains();

    ReverbParams params_;
    int channels_ = 0;
    int rate_ = 0;
    std::vector<ChannelState> state_;
    float inGain_ = 1.0f;
    float wetGain_ = 0.0f;
};

} // namespace korvex::audio
