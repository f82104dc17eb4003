// Converts interleaved float of any rate and channel count to stereo float at the mixing
// rate (mono goes to both sides at full level). A mono or stereo source already at the mixing
// rate needs no resampler: it is copied (or doubled) as it is.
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
    bool valid() const { return swr_ != nullptr || passthrough_; }
    // Stereo at the mixing rate: the input is already the output, so a caller may read its
    // source straight into the destination and skip convert().
    bool stereoPassthrough() const { return passthrough_ && inChannels_ == 2; }
    // Converts `frames` input frames (nullptr/0 flushes) and appends stereo frames to `out`.
    void convert(const float* in, int frames, std::vector<float>& out);
    void reset();

private:
    SwrContext* swr_ = nullptr;
    int inRate_, inChannels_, outRate_;
    int convChannels_ = 2;
    bool passthrough_ = false;
    std::vector<float> tmp_;
};

} // namespace korvex::audio
