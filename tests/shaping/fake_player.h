// A stand-in for the stream player: a channel is an effect chain, and "what the listener
// hears" is the channel's chain followed by its balance, as the audio layer runs them.
#pragma once
#include "engine/audio/shaping/pan.h"
#include "engine/equalizer/shaping_player.h"

#include <algorithm>
#include <vector>

namespace korvex::test {

class FakePlayer : public ShapingPlayer {
public:
    int channelStatus = -1;
    std::shared_ptr<audio::EffectChain> chain;
    float pan = 0.0f;
    int resets = 0;
    int frees = 0;

    void open() {
        chain = std::make_shared<audio::EffectChain>();
        channelStatus = 0;
        pan = 0.0f;
    }
    void close() {
        chain.reset();
        channelStatus = -1;
    }

    int status() const override { return channelStatus; }
    void reset() override {
        ++resets;
        close();
    }
    void freeChannel() override {
        ++frees;
        close();
    }
    std::shared_ptr<audio::EffectChain> channelEffects() override { return chain; }
    void setChannelPan(float p) override { pan = p; }

    std::vector<float> render(std::vector<float> samples, int channels = 2, int rate = 44100) {
        const int frames = static_cast<int>(samples.size()) / channels;
        for (int at = 0; at < frames; at += 1024) {
            const int n = std::min(1024, frames - at);
            float* p = samples.data() + static_cast<size_t>(at) * channels;
            if (chain)
                chain->process(p, n, channels, rate);
            audio::applyPan(p, n, channels, pan);
        }
        return samples;
    }
};

} // namespace korvex::test
