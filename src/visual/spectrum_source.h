// Where the spectrum takes its data: the play state and the FFT of what plays now. The main
// window hands in the stream player; tests hand in a scripted source.
#pragma once
#include <array>
#include <functional>
#include <utility>

namespace korvex {

inline constexpr int kSpectrumBins = 256;
using SpectrumBinsArray = std::array<float, kSpectrumBins>;

class SpectrumSource {
public:
    virtual ~SpectrumSource() = default;
    // The player's Status: -1 nothing open, 0 stopped, 1 playing, 2 paused.
    virtual int Status() const = 0;
    // The 256 magnitudes of a 512-point FFT of the channel, lowest frequency first; false when
    // there is no channel to read (the bins are then left untouched).
    virtual bool GetData(SpectrumBinsArray& bins) = 0;
};

// Adapts two callables, so a player object can be wired in without deriving from this class.
class FunctionSpectrumSource : public SpectrumSource {
public:
    FunctionSpectrumSource(std::function<int()> status, std::function<bool(SpectrumBinsArray&)> data)
        : status_(std::move(status)), data_(std::move(data)) {}
    int Status() const override { return status_ ? status_() : -1; }
    bool GetData(SpectrumBinsArray& bins) override { return data_ && data_(bins); }

private:
    std::function<int()> status_;
    std::function<bool(SpectrumBinsArray&)> data_;
};

} // namespace korvex
