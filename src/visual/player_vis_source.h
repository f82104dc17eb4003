// The visualisations' link to a stream player: its Status, the FFT of its channel and the
// samples it played last. Reads the player's channel anew on every call, so it follows opens.
#pragma once
#include "visual/vis_source.h"

#include <vector>

namespace korvex {

class StreamPlayer;

class PlayerVisSource : public VisSource {
public:
    explicit PlayerVisSource(const StreamPlayer& player) : player_(player) {}

    int Status() const override;
    bool GetData(SpectrumBinsArray& bins) override;
    int GetSamples(float* mono, int maxFrames) override;

private:
    const StreamPlayer& player_;
    std::vector<float> stereo_;
};

} // namespace korvex
