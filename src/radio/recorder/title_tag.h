// The title tag of a finished recording: ID3v2 in an MP3 file, the RIFF INFO list in a WAV
// file. Runs on the recorder's writer thread once the encoder has closed the file.
#pragma once
#include "engine/audio/encode/encoder.h"

#include <string>

namespace korvex {

// `title` is UTF-8. False when the file cannot be read or written back; the recording itself
// is whole either way.
bool writeTitleTag(const std::string& path, audio::EncoderKind kind, const std::string& title);

} // namespace korvex
