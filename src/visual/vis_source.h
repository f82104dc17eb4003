// The visualisations' link to the player: its play state, the FFT of what plays now and the
// latest samples. The main window hands in the stream player; tests hand in a scripted source.
#pragma once
#include <array>
#include <functional>
#include <utility>

namespace korvex {

inline constexpr int kSpectrumBins = 256;
using SpectrumBinsArray = std::array<float, kSpectrumBins>;

class VisSource {
public:
    virtual ~VisSource() = default;
    // The player's Status: -1 nothing open, 0 stopped, 1 playing, 2 paused.
    virtual int Status() const = 0;
    // The 256 magnitudes of a 512-point FFT of the channel, lowest frequency first; false when
    // there is no channel to read (the bins are then left untouched).
    virtual bool GetData(SpectrumBinsArray& bins) = 0;
    // Up to `maxFrames` of the most recent samples, mixed to mono in −1..1, oldest first, for the
    // plug-in visualisations; returns how many were written. A source without samples gives 0.
    virtual int GetSamples(float* mono, int maxFrames) {
        (void)mono;
        (void)maxFrames;
        return 0;
    }
};

// Adapts callables, so a player object can be wired in without deriving from this class.
class FunctionVisSource : public VisSource {
public:
    FunctionVisSource(std::function<int()> status, std::function<bool(SpectrumBinsArray&)> data,
                      std::function<int(float*, int)> samples = {})
        : status_(std::move(status)), data_(std::move(data)), samples_(std::move(samples)) {}
    int Status() const override { return status_ ? status_() : -1; }
    bool GetData(SpectrumBinsArray& bins) override { return data_ && data_(bins); }
    int GetSamples(float* mono, int maxFrames) override {
        return samples_ ? samples_(mono, maxFrames) : 0;
    }

private:
    std::function<int()> status_;
    std::function<bool(SpectrumBinsArray&)> data_;
    std::function<int(float*, int)> samples_;
};

} // namespace korvex
