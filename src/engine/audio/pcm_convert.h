// Decoded samples in FFmpeg's plain formats to interleaved float, without the resampler: a
// decoder whose source already runs at the mixing rate hands its frames over through this,
// in one pass from the decoder's frame to where the samples are wanted.
#pragma once
#include <cstdint>

namespace korvex::audio {

// Whether `format` (an AVSampleFormat: 8-, 16-, 32-bit integer, float or double, planar
// or interleaved) converts here.
bool pcmConvertible(int format);

// Frames [from, from + count) of `planes` (a frame's extended_data: one plane per channel
// when the format is planar, one interleaved plane otherwise) holding `inChannels` channels,
// written to `dst` interleaved with `outChannels` channels. The counts are equal, or a mono
// source goes to both sides of a stereo destination at full level; anything else is a
// mix-down and belongs to the resampler. Integers are scaled to -1 … 1 as libswresample
// scales them, so both paths give the same values.
void pcmToFloat(const std::uint8_t* const* planes, int format, int inChannels, int from, int count,
                float* dst, int outChannels);

} // namespace korvex::audio
