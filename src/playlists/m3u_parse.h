// Reading M3U bodies: one entry at a time, resolving entry texts written on any platform
// (backslashes, drive letters, file:// addresses) against the list's own location. Depends
// on Qt Core only, so the fuzz target can build it on its own.
#pragma once
#include "playlists/track_info.h"

#include <QString>
#include <QStringList>

namespace korvex {

// The file system and tag reader as the parser sees them.
struct M3UEnvironment {
    std::function<bool(const QString& path)> fileExists;   // a file (not a folder) is there
    ReadTrackInfo readInfo;                                // tags and play length
    std::function<QString(const QString& path)> driveRoot; // root of the volume holding path
    // The files an entry may name (the media files the player plays); empty: any file. A list
    // naming "/etc/passwd", itself or another list then gives no row for it.
    std::function<bool(const QString& path)> isMedia;

    // The real disk; tags through `readInfo` (no tags at all when it is empty).
    static M3UEnvironment local(ReadTrackInfo readInfo);
};

struct M3UEntry {
    QString path;     // resolved path, or the address of a stream
    QString title;    // display title
    QString duration; // whole seconds as decimal text
};

// True when the text starts with "http" in any letter case (streams and web addresses).
bool isHttpAddress(const QString& text);

// True for an entry that is an address of another kind than http or file: "smb://host/a",
// "data:…", and what the decoder would take for one of its protocols ("concat:a|b",
// "subfile,,0,9,:a", "pipe:0"). Such an entry names no file here and gives no row.
bool isForeignAddress(const QString& text);

// The path an entry text names, or an empty string when it names nothing that exists.
// `m3uPath` may be empty (a body without a file).
QString resolveM3uEntry(const QString& m3uPath, const QString& entry, const M3UEnvironment& env);

// The title shown for a path: addresses are their own title; "artist - title" from the tags
// (artist cut to maxLengthArtist); else the file name without its last extension, or with its
// extension when the file cannot be analysed.
QString displayTitle(const QString& path, int maxLengthArtist, const M3UEnvironment& env);

// Reads the entry at `pos`. Returns whether one was found; `next` receives the position of the
// next entry, or -1 at the end.
bool parseM3uEntry(const QStringList& lines, int pos, const QString& m3uPath, int maxLengthArtist,
                   const M3UEnvironment& env, M3UEntry& entry, int& next);

// Parses a whole body: every entry that resolves, in order.
QList<M3UEntry> parseM3uBody(const QStringList& lines, const QString& m3uPath, int maxLengthArtist,
                             const M3UEnvironment& env);

// The text written for an entry path in a list saved as `m3uPath`: relative when the entry lies
// in the list's folder or below it, unchanged otherwise.
QString relativeM3uPath(const QString& m3uPath, const QString& path);

} // namespace korvex
