// Playlist names become file names in "PlayLists": a name may never reach outside that folder
// or be a name the file systems of either platform refuse. Typed names are checked and
// refused; names taken from outside files are made safe.
#pragma once
#include <QString>

namespace korvex {

enum class PlaylistNameCheck {
    Ok,
    Empty,        // nothing but blanks
    Unsafe,       // separators, "..", control or reserved characters, device names
    TooLong,      // the file name would pass the file systems' limit
};

PlaylistNameCheck checkPlaylistName(const QString& name);
// Replaces what checkPlaylistName refuses by "_" and trims the rest; empty when nothing
// usable is left.
QString sanitizePlaylistName(const QString& name);

} // namespace korvex
