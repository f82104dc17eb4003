// Loudness measurement of whole files (EBU R128 / ITU-R BS.1770 through libebur128): the
// integrated loudness, loudness range and true peak of each file, and of a set of files as one
// album. Decodes through FFmpeg at the source's own rate and channel count. No Qt; safe to use
// from any number of threads, one meter per thread.
#pragma once
#include "engine/audio/shaping/loudness_gain.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace korvex::audio {

struct LoudnessResult {
    bool ok = false;
    int error = 0;              // an audio error code when !ok
    double integratedLufs = 0;  // -HUGE_VAL for a silent file
    double rangeLu = 0;
    double truePeak = 0;        // linear, 1.0 = full scale
    double samplePeak = 0;      // linear
    double seconds = 0;         // audio measured
};

double linearToDb(double linear);

class LoudnessMeter {
public:
    LoudnessMeter();
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Measures one file and keeps its state for album(). `cancel` set by another thread stops
    // the measurement between blocks (the result is then not ok, with kErrorEnded).
    LoudnessResult measure(const std::string& path, const std::atomic<bool>* cancel = nullptr);
    // The files measured since the last clear() taken together: integrated loudness and range
    // over all of their blocks, the highest peaks. Not ok when none was measured.
    LoudnessResult album() const;
    void clear();

private:
    struct State;
    std::vector<std::unique_ptr<State>> states_;
};

} // namespace korvex::audio
