/*
 * Adapts the stream player to the spectrum source. Status is passed through. Both data calls pull
 * interleaved stereo frames from the player's stream and average each left/right pair into mono:
 * GetData feeds the mono window to the 512-point FFT, and GetSamples writes it to the caller's
 * buffer.
 */
#include "player/player_vis_source.h"

#include "engine/audio/audio.h"
#include "engine/bass_simple.h"

#include <vector>

namespace korvex {

int PlayerVisSource::Status() const { return player_.Status(); }

bool PlayerVisSource::GetData(SpectrumBinsArray& bins) {
    if (!player_.Stream)
        return false;
    constexpr int n = audio::Fft512::kSize;
    float stereo[n * 2];
    const int got = audio::channelGetData(player_.Stream, stereo, n);
    if (got <= 0)
        return false;
    float mono[n] = {};
    // The newest frames sit at the end of the window; missing older ones stay silent.
    const int offset = n - got;
    // With got = 300, offset = 212: mono[212…511] take the frames and mono[0…211] stay zero.
    for (int i = 0; i < got; ++i)
        mono[offset + i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    fft_.magnitudes(mono, bins.data());
    return true;
}

int PlayerVisSource::GetSamples(float* mono, int maxFrames) {
    if (!player_.Stream || maxFrames <= 0)
        return 0;
    std::vector<float> stereo(static_cast<size_t>(maxFrames) * 2);
    const int got = audio::channelGetData(player_.Stream, stereo.data(), maxFrames);
    for (int i = 0; i < got; ++i)
        mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return got > 0 ? got : 0;
}

} // namespace korvex
