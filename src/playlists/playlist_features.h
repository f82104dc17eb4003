// The playlists that features maintain and the conversions into playlists: the line of a local
// file, M3U lists turned into playlists, playlists found in the library folders, the new-music
// playlist, the now-playing list saved as a playlist, and lines added to a playlist.
#pragma once
#include "core/positional_list.h"
#include "playlists/playlist_services.h"

#include <functional>

namespace korvex {

// The line of a local audio file: tag title or the file name with its extension; artist,
// album, genre and year or the "unknown" text; duration as m:s; the path. A file that cannot
// be analysed gets the file-name title, "unknown" fields and 0:0.
PlaylistRow buildPlaylistLine(const QString& path, const TrackInfo& info, const QString& unknown);
PlaylistRow buildPlaylistLine(const PlaylistServices& services, const QString& path);
// The same line, as the new-music playlist and VK downloads append it.
inline PlaylistRow addFileinPlaulistNEWandDownload(const PlaylistServices& services,
                                                   const QString& path) {
    return buildPlaylistLine(services, path);
}

// ".m3u" or ".m3u8" in any letter case (lists from other players are commonly either).
bool isM3UFile(const QString& path);
bool isZplFile(const QString& path);
// The playlist name a list file gives: its file name without extension, made safe.
QString playlistNameForFile(const QString& path);

// The rows of an M3U file: local entries as buildPlaylistLine, addresses as stream lines.
// Throws M3UError when the file does not exist.
QList<PlaylistRow> rowsFromM3U(const PlaylistServices& services, const QString& m3uPath);

// Converts an M3U file into the playlist named by its file name, replacing one of that name.
// WrongType for other files. Throws M3UError when the file does not exist.
StoreResult openfileM3Uwhensearhing(PlaylistServices& services, const QString& m3uPath);

// Imports the playlists found in the library folders: ".m3u" lists are converted, ".zpl"
// files copied, each only when no playlist of its name exists. Returns the names imported.
QStringList updatep3uplaylist(PlaylistServices& services, const QStringList& libraryFolders);

// Import through the file dialog: `file` is an ".m3u" or ".zpl" file. When its name exists,
// `confirmReplace` is asked (interface text 360); no imports nothing.
StoreResult importPlaylist(PlaylistServices& services, const QString& file,
                           const std::function<bool(const QString& question)>& confirmReplace);

// The options of the new-music playlist (settings 20 and 21).
struct NewMusicOptions {
    bool limitOn = false;
    int limit = 1; // never below 1
    static NewMusicOptions fromSettings(const PositionalList& parmetr);
};

// Appends new audio files to the playlist named by interface text 141, creating it when
// missing. A path the playlist already holds is skipped. With the limit on, files are added
// only while the playlist holds fewer lines than the limit; it is never trimmed. Returns the
// number of lines added (-1 when the playlist could not be written).
int addNewMusic(PlaylistServices& services, const QStringList& newAudioPaths,
                const NewMusicOptions& options);

// Saves the now-playing paths as the playlist `name` (replacing one of that name): addresses
// as stream lines with the address as title, paths holding "cs3" left out, files as
// buildPlaylistLine. EmptyName writes nothing; NothingToSave when the list is empty.
StoreResult saveNowPlayingAsPlaylist(PlaylistServices& services, const QStringList& nowPlayingPaths,
                                     const QString& name);

// Puts lines in front of a playlist's lines and writes it back.
StoreResult addLinesToPlaylist(PlaylistStore& store, const QString& name,
                               const QList<PlaylistRow>& lines);

} // namespace korvex
