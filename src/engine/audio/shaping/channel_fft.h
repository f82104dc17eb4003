// The FFT data of a playing channel, as the spectrum analyser asks for it every frame:
// the 512 most recent frames the channel played (after its effects), mixed to mono, as
// 256 magnitudes (see Fft512 for the window and the scale).
#pragma once
#include "engine/audio/audio_types.h"

namespace korvex::audio {

// Returns the number of frames transformed (512), or -1 with the layer's last error set
// (a bad handle). Before enough has played the missing frames count as silence.
int channelGetFft512(Handle channel, float* out256);

} // namespace korvex::audio
