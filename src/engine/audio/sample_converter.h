// Converts interleaved float of any rate and channel count to stereo float at the mixing
// rate (mono goes to both sides at full level).
#pragma once
#include <vector>

struct SwrContext;

namespace korvex::audio {

class SampleConverter {
public:
    SampleConverter(int inRate, int inChannels, int outRate);
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;
    bool valid() const { return swr_ != nullptr; }
    // Converts `frames` input frames (nullptr/0 flushes) and appends stereo frames to `out`.
    void convert(const float* in, int frames, std::vector<float>& out);
    void reset();

private:
    SwrContext* swr_ = nullptr;
    int inRate_, inChannels_, outRate_;
    int convChannels_ = 2;
    std::vector<float> tmp_;
};

} // namespace korvex::audio
