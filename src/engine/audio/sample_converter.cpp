/*
 * Brings interleaved float of any rate and channel count to stereo at the output rate. The
 * constructor picks one of two paths: a plain copy when rates match and there are at most two
 * channels, or a libswresample context that outputs mono or stereo, with mono doubled into stereo
 * as it is appended. Bad arguments or a failed setup leave neither path, so valid() is false and
 * convert appends nothing.
 */
#include "engine/audio/sample_converter.h"

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace korvex::audio {

SampleConverter::SampleConverter(int inRate, int inChannels, int outRate)
    : inRate_(inRate), inChannels_(inChannels), outRate_(outRate) {
    if (inRate <= 0 || inChannels <= 0 || outRate <= 0)
        return;
    // Mono stays mono through the resampler and is doubled afterwards; two or more channels are
    // mixed down to stereo by it.
    convChannels_ = inChannels == 1 ? 1 : 2;
    if (inRate == outRate && inChannels <= 2) {
        passthrough_ = true;
        return;
    }
    AVChannelLayout inLayout{}, outLayout{};
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, convChannels_);
    if (swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                            AV_SAMPLE_FMT_FLT, inRate, 0, nullptr) < 0 ||
        swr_init(swr_) < 0)
        swr_free(&swr_);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
}

SampleConverter::~SampleConverter() { swr_free(&swr_); }

void SampleConverter::reset() {
    if (swr_) {
        swr_close(swr_);
        // Closing and re-initialising drops the resampler's buffered history, as after a seek.
        swr_init(swr_);
    }
}

void SampleConverter::convert(const float* in, int frames, std::vector<float>& out) {
    if (passthrough_) {
        if (!in || frames <= 0)
            return;
        if (inChannels_ == 2) {
            out.insert(out.end(), in, in + static_cast<std::ptrdiff_t>(frames) * 2);
            return;
        }
        // Mono passthrough writes each input sample to both slots of a new stereo frame.
        const std::size_t base = out.size();
        out.resize(base + static_cast<std::size_t>(frames) * 2);
        for (int k = 0; k < frames; ++k)
            out[base + 2 * static_cast<std::size_t>(k)] = out[base + 2 * static_cast<std::size_t>(k) + 1] = in[k];
        return;
    }
    if (!swr_)
        return;
    // Room for everything the resampler can emit: held delay plus the new frames rescaled and
    // rounded up, plus 16. Example 44100 to 48000 with no delay and 1024 frames: 1115 + 16 = 1131.
    const int maxOut = static_cast<int>(av_rescale_rnd(swr_get_delay(swr_, inRate_) + frames,
                                                       outRate_, inRate_, AV_ROUND_UP)) + 16;
    tmp_.resize(static_cast<std::size_t>(maxOut) * convChannels_);
    auto* o = reinterpret_cast<std::uint8_t*>(tmp_.data());
    const auto* i = reinterpret_cast<const std::uint8_t*>(in);
    // A null input is passed as zero frames, which makes swr_convert flush the samples it holds.
    const int n = swr_convert(swr_, &o, maxOut, in ? &i : nullptr, in ? frames : 0);
    if (n <= 0)
        return;
    if (convChannels_ == 1) {
        for (int k = 0; k < n; ++k) {
            out.push_back(tmp_[static_cast<std::size_t>(k)]);
            out.push_back(tmp_[static_cast<std::size_t>(k)]);
        }
    } else {
        out.insert(out.end(), tmp_.begin(), tmp_.begin() + static_cast<std::ptrdiff_t>(n) * 2);
    }
}

} // namespace korvex::audio
