// Keeps the last moments of what a channel sends to the output, so the spectrum and the
// level meter can look at them: the FFT data (256 magnitudes of 512 frames mixed to mono)
// and the peak levels of the last 20 ms. The audio thread pushes after the effects; the UI
// thread reads. One lock guards the ring, held for a copy.
#pragma once
#include "engine/audio/shaping/fft.h"

#include <mutex>
#include <vector>

namespace korvex::audio {

struct PeakLevels {
    float left = 0.0f;  // 0 … 1 (more for float sound above full scale)
    float right = 0.0f; // mono sound gives both sides the same value
};

class SpectrumTap {
public:
    explicit SpectrumTap(int capacityFrames = 16384);

    // Audio thread: the frames just processed (interleaved float).
    void push(const float* samples, int frames, int channels, int rate);
    // Frames between the newest pushed frame and the one being heard (the output's
    // buffered length), so the data matches what the listener hears.
    void setHeardDelay(int frames);
    void clear();

    // 256 magnitudes of the 512 frames heard last; silence where too little was pushed.
    void fft512(float* out);
    PeakLevels levels() const;

private:
    // Copies `count` frames ending `back` frames before the newest into dst (left, right).
    void copyRecent(int count, int back, float* left, float* right) const;

    mutable std::mutex mutex_;
    std::vector<float> left_, right_;
    int capacity_;
    int write_ = 0;
    long long total_ = 0; // frames pushed since the last clear
    int channels_ = 0;
    int rate_ = 44100;
    int heardDelay_ = 0;
    Fft512 fft_;          // used by fft512() callers one at a time under fftMutex_
    std::mutex fftMutex_;
};

} // namespace korvex::audio
