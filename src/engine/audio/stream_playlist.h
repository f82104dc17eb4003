// Addresses that name a play list (.pls, .m3u) instead of a stream: the first stream
// address the list holds.
#pragma once
#include <string>

namespace korvex::audio {

// Whether a station's address may be opened: http, https and mmsh (MMS over HTTP) only. A
// play list on the network names what it likes; a "file:", "tcp:" or "udp:" entry would let
// it read the user's files or reach services on the user's network.
bool isStreamAddressAllowed(const std::string& url);
// The same for what a stream opens by itself (HLS segments and their keys): an allowed
// address, also behind FFmpeg's "crypto" wrapper.
bool isNestedStreamAddressAllowed(const std::string& url);
// FFmpeg's protocol whitelist for everything beneath an allowed address: http and https run
// on tls and tcp, mmsh on http, encrypted HLS segments on crypto. The addresses themselves
// are checked with the functions above, since tcp must be in this list.
inline constexpr const char* kStreamProtocolWhitelist = "http,https,tls,tcp,mmsh,crypto";

// True when the address's path ends in .pls or .m3u (letter case ignored; not .m3u8).
bool namesPlaylist(const std::string& url);
// The first entry of a PLS ("FileN=") or M3U list that is an absolute address; empty if none.
std::string firstPlaylistEntry(const std::string& body);

} // namespace korvex::audio
