// Addresses that name a play list (.pls, .m3u) instead of a stream: the first stream
// address the list holds.
#pragma once
#include <string>

namespace korvex::audio {

// True when the address's path ends in .pls or .m3u (letter case ignored; not .m3u8).
bool namesPlaylist(const std::string& url);
// The first entry of a PLS ("FileN=") or M3U list that is an absolute address; empty if none.
std::string firstPlaylistEntry(const std::string& body);

} // namespace korvex::audio
