/*
 * Measures EBU R128 loudness by decoding a file through FfmpegDecoder at its own rate and channel
 * count, then feeding every frame to a libebur128 state. measure() keeps each finished state, so
 * album() can combine them until clear() drops them. setChannelMap gives libebur128 each channel's
 * role from FFmpeg's default layout for that count. Each State owns one libebur128 handle and
 * frees it when destroyed.
 */
#include "engine/audio/loudness_meter.h"

#include "engine/audio/audio_types.h"
#include "engine/audio/ffmpeg_decoder.h"

#include <ebur128.h>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

namespace korvex::audio {

double linearToDb(double linear) {
    // Zero or less gives minus infinity. For example, 0.5 gives about -6.02 dB.
    return linear > 0 ? 20.0 * std::log10(linear) : -HUGE_VAL;
}

// Held in states_ after a successful measure(), so album() can read the handle until clear() or
// the meter's destruction frees it.
struct LoudnessMeter::State {
    ebur128_state* st = nullptr;
    ~State() {
        if (st)
            ebur128_destroy(&st);
    }
};

namespace {

// The decoder gives FFmpeg's default layout for the channel count; libebur128 weighs each
// channel by its place (the LFE not at all, the surrounds by +1.5 dB).
void setChannelMap(ebur128_state* st, int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    for (int i = 0; i < channels; ++i) {
        int role = EBUR128_LEFT;
        switch (av_channel_layout_channel_from_index(&layout, static_cast<unsigned>(i))) {
        case AV_CHAN_FRONT_LEFT: role = EBUR128_LEFT; break;
        case AV_CHAN_FRONT_RIGHT: role = EBUR128_RIGHT; break;
        case AV_CHAN_FRONT_CENTER: role = EBUR128_CENTER; break;
        case AV_CHAN_LOW_FREQUENCY:
        case AV_CHAN_LOW_FREQUENCY_2: role = EBUR128_UNUSED; break;
        case AV_CHAN_BACK_LEFT:
        case AV_CHAN_SIDE_LEFT: role = EBUR128_LEFT_SURROUND; break;
        case AV_CHAN_BACK_RIGHT:
        case AV_CHAN_SIDE_RIGHT: role = EBUR128_RIGHT_SURROUND; break;
        case AV_CHAN_BACK_CENTER: role = EBUR128_Mp180; break;
        // A position not listed here is weighed as front left, at the same weight as the front
        // channels.
        default: role = EBUR128_LEFT; break;
        }
        ebur128_set_channel(st, static_cast<unsigned>(i), role);
    }
    av_channel_layout_uninit(&layout);
}

} // namespace

LoudnessMeter::LoudnessMeter() = default;
LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::clear() { states_.clear(); }

LoudnessResult LoudnessMeter::measure(const std::string& path, const std::atomic<bool>* cancel) {
    LoudnessResult r;
    FfmpegOpenOptions options;
    // Opens any format FFmpeg reads, with no downmix, so every source channel is measured with its
    // own weight.
    options.builtinOnly = false;
    options.stereo = false;
    int error = kOk;
    std::unique_ptr<FfmpegDecoder> decoder = FfmpegDecoder::openFile(path, options, error);
    if (!decoder) {
        // Falls back to kErrorFileOpen when the open fails without setting a code.
        r.error = error ? error : kErrorFileOpen;
        return r;
    }
    const int channels = decoder->outChannels();
    const int rate = decoder->info().rate;
    if (channels <= 0 || rate <= 0) {
        r.error = kErrorFormat;
        return r;
    }
    auto state = std::make_unique<State>();
    state->st = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                             EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK |
                                 EBUR128_MODE_SAMPLE_PEAK);
    if (!state->st) {
        r.error = kErrorMem;
        return r;
    }
    setChannelMap(state->st, channels);

    constexpr int kBlock = 4096;
    // Holds interleaved samples for one block: 4096 frames times the channel count, for example
    // 8192 floats for stereo.
    std::vector<float> buffer(static_cast<std::size_t>(kBlock) * channels);
    std::int64_t frames = 0;
    for (;;) {
        // Checked once per block, so a cancel takes effect within 4096 frames. The partial state
        // is dropped and never reaches album().
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            r.error = kErrorEnded;
            return r;
        }
        const int got = decoder->read(buffer.data(), kBlock);
        if (got < 0) {
            r.error = kErrorDecode;
            return r;
        }
        // A read of 0 frames marks the end of the audio.
        if (got == 0)
            break;
        if (ebur128_add_frames_float(state->st, buffer.data(), static_cast<std::size_t>(got)) != EBUR128_SUCCESS) {
            r.error = kErrorMem;
            return r;
        }
        frames += got;
    }
    // A file that decodes to no frames is an error rather than a loudness of silence.
    if (frames == 0) {
        r.error = kErrorEmpty;
        return r;
    }
    double peak = 0, truePeak = 0;
    // Takes the highest peak over all channels; a channel whose query fails is left out.
    for (int c = 0; c < channels; ++c) {
        double v = 0;
        if (ebur128_sample_peak(state->st, static_cast<unsigned>(c), &v) == EBUR128_SUCCESS)
            peak = std::max(peak, v);
        if (ebur128_true_peak(state->st, static_cast<unsigned>(c), &v) == EBUR128_SUCCESS)
            truePeak = std::max(truePeak, v);
    }
    ebur128_loudness_global(state->st, &r.integratedLufs);
    ebur128_loudness_range(state->st, &r.rangeLu);
    r.samplePeak = peak;
    // The true peak is never reported below the sample peak.
    r.truePeak = std::max(truePeak, peak);
    // For example, 2,646,000 frames at 44100 Hz give 60 seconds.
    r.seconds = static_cast<double>(frames) / rate;
    r.ok = true;
    // Only a measurement that completed is kept for album().
    states_.push_back(std::move(state));
    return r;
}

LoudnessResult LoudnessMeter::album() const {
    LoudnessResult r;
    if (states_.empty()) {
        r.error = kErrorEmpty;
        return r;
    }
    // Gathers every kept state and, along the way, the highest sample and true peaks over every
    // channel of every file.
    std::vector<ebur128_state*> all;
    for (const auto& s : states_) {
        all.push_back(s->st);
        for (unsigned c = 0; c < s->st->channels; ++c) {
            double v = 0;
            if (ebur128_sample_peak(s->st, c, &v) == EBUR128_SUCCESS)
                r.samplePeak = std::max(r.samplePeak, v);
            if (ebur128_true_peak(s->st, c, &v) == EBUR128_SUCCESS)
                r.truePeak = std::max(r.truePeak, v);
        }
    }
    r.truePeak = std::max(r.truePeak, r.samplePeak);
    // Integrated loudness and range come from the blocks of all files taken together, not from an
    // average of the per-file figures.
    ebur128_loudness_global_multiple(all.data(), all.size(), &r.integratedLufs);
    ebur128_loudness_range_multiple(all.data(), all.size(), &r.rangeLu);
    r.ok = true;
    return r;
}

} // namespace korvex::audio
