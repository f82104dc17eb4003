// Checks that a file TagLib opened really holds playable audio of the length its headers
// claim. TagLib accepts noise named ".mp3", and takes a truncated file's length from its
// headers; both would become library entries with a made-up duration.
#pragma once

namespace TagLib {
class File;
class AudioProperties;
} // namespace TagLib

namespace korvex {

// False for a file whose stream properties are missing or whose data cannot back them.
// Reads a few small blocks of the (already open) file, whose length the caller passes.
bool isPlausibleAudio(TagLib::File* file, const TagLib::AudioProperties* props, long fileLength);

} // namespace korvex
