// The playlist services over the library's tag reader and file-type tests, as the player's
// pages use them (adding files, drops, saving the now-playing list).
#pragma once
#include "library/file_types.h"
#include "playlists/playlist_services.h"

namespace korvex {

// Title, artist, album, genre, year and duration of a file through TBassTag.
TrackInfo readTrackInfo(const QString& path);

// Services over `tests`, the program folder's "PlayLists" and the current interface texts.
PlaylistServices makePlaylistServices(const FileTypeTests& tests);

} // namespace korvex
