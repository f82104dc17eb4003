#include "engine/audio/shaping/channel_fft.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/fft.h"

#include <array>

namespace korvex::audio {

int channelGetFft512(Handle channel, float* out256) {
    std::array<float, Fft512::kSize * 2> stereo{};
    const int got = channelGetData(channel, stereo.data(), Fft512::kSize);
    if (got < 0)
        return -1;
    // Fewer frames than asked: they are the newest, so they belong at the end.
    std::array<float, Fft512::kSize> mono{};
    const int offset = Fft512::kSize - got;
    for (int i = 0; i < got; ++i)
        mono[static_cast<size_t>(offset + i)] =
            0.5f * (stereo[static_cast<size_t>(2 * i)] + stereo[static_cast<size_t>(2 * i + 1)]);
    thread_local Fft512 fft;
    fft.magnitudes(mono.data(), out256);
    return Fft512::kSize;
}

} // namespace korvex::audio
