// The spectrum's view of the stream player: its state and the FFT of what it plays now.
#pragma once
#include "engine/audio/shaping/fft.h"
#include "visual/vis_source.h"

namespace korvex {

class TBassSimple;

class PlayerVisSource : public VisSource {
public:
    explicit PlayerVisSource(TBassSimple& player) : player_(player) {}
    int Status() const override;
    bool GetData(SpectrumBinsArray& bins) override;
    int GetSamples(float* mono, int maxFrames) override;

private:
    TBassSimple& player_;
    audio::Fft512 fft_;
};

} // namespace korvex
