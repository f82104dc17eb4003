// The playlist services of the running program: tags through the library's tag reader, the
// library's three file-type tests and the current interface texts.
#pragma once
#include "library/file_types.h"
#include "playlists/playlist_features.h"

namespace korvex {

// Tags of one file as the playlists need them; an unreadable file gives loaded == false and
// nothing of any other file.
TrackInfo readTrackInfo(const QString& path);

// `tests` must outlive the services (the main window owns both); the patterns may change
// while they live (decoder plug-ins loaded later).
PlaylistServices libraryPlaylistServices(const FileTypeTests* tests);

// The library scan's ".m3u" step (setting 42): converts the list unless a playlist of its
// name exists. Safe to call from the scan's job thread while the UI thread does not write
// playlists.
void importM3uFromScan(PlaylistServices& services, const QString& m3uPath);

} // namespace korvex
