/*
 * Adapts a stream player to the visualisation source interface by reading its channel on every
 * call. A channel of 0 yields no FFT and no samples.
 */
#include "visual/player_vis_source.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/channel_fft.h"
#include "engine/stream_player.h"

namespace korvex {

int PlayerVisSource::Status() const {
    return player_.status();
}

bool PlayerVisSource::GetData(SpectrumBinsArray& bins) {
    if (player_.channel == 0)
        return false;
    return audio::channelGetFft512(player_.channel, bins.data()) >= 0;
}

int PlayerVisSource::GetSamples(float* mono, int maxFrames) {
    if (player_.channel == 0 || maxFrames <= 0)
        return 0;
    // The data is interleaved stereo, so maxFrames frames need twice as many floats: 1024 frames
    // take 2048.
    stereo_.resize(std::size_t(maxFrames) * 2);
    const int frames = audio::channelGetData(player_.channel, stereo_.data(), maxFrames);
    if (frames <= 0)
        return 0;
    // Each mono sample is the mean of left and right, so 0.2 and 0.6 give 0.4.
    for (int i = 0; i < frames; ++i)
        mono[i] = 0.5f * (stereo_[2 * std::size_t(i)] + stereo_[2 * std::size_t(i) + 1]);
    return frames;
}

} // namespace korvex
