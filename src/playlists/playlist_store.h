// The playlist files in "PlayLists": one ".zpl" file per playlist, named after the playlist.
// Names compare without regard to letter case; "PlayLists/temp" stages lists handed in from
// outside until they are taken over.
#pragma once
#include "core/text_codec.h"
#include "playlists/playlist_line.h"
#include "playlists/playlist_names.h"

#include <QString>
#include <QStringList>

namespace korvex {

enum class StoreResult {
    Ok,
    EmptyName,      // nothing typed: the panel just closes
    NameExists,     // interface text 359
    UnsafeName,     // the name cannot be a file name in "PlayLists"
    NotFound,       // the playlist (or source file) is not there
    Failed,         // the disk refused the write, copy, move or delete
    WrongType,      // not a file of the kind the operation takes
    NothingToSave,  // the now-playing list is empty (interface text 289)
    Cancelled,      // the user answered no
};

// The lines of one playlist file and the encoding they were read in.
struct PlaylistFile {
    QList<PlaylistRow> rows;
    TextEncoding encoding = TextEncoding::Utf16LE;
};

// A playlist file read whole; a missing file gives no rows. Blank lines are skipped.
PlaylistFile readPlaylistFile(const QString& path);
// Writes rows atomically. Lists keep the encoding they were read in, except the legacy code
// page, which cannot hold every title and becomes UTF-16 with a byte-order mark like every
// new list.
bool writePlaylistFile(const QString& path, const QList<PlaylistRow>& rows,
                       TextEncoding encoding = TextEncoding::Utf16LE);

class PlaylistStore {
public:
    // The folder holding the playlists ("PlayLists" in the program folder by default).
    explicit PlaylistStore(QString folder = QString());

    QString folder() const { return folder_; }
    QString stagingFolder() const { return folder_ + QStringLiteral("/temp"); }

    // The names of the playlists without extension, sorted without regard to case.
    QStringList names() const;
    // The stored spelling of a name, compared without regard to case; empty when none.
    QString existingName(const QString& name) const;
    bool exists(const QString& name) const { return !existingName(name).isEmpty(); }
    // The file of a playlist: the existing file for a known name, else "<folder>/<name>.zpl".
    // The name must be safe (checkPlaylistName).
    QString pathOf(const QString& name) const;

    StoreResult checkNewName(const QString& name) const;
    StoreResult create(const QString& name);
    // Same checks as create; a change of letter case only is allowed.
    StoreResult rename(const QString& oldName, const QString& newName);
    StoreResult remove(const QString& name);
    // Copies every playlist file into `folder`, replacing files of the same name. Returns the
    // number copied; `failed` receives the names that could not be copied.
    int exportAll(const QString& folder, QStringList* failed = nullptr) const;

    PlaylistFile read(const QString& name) const;
    // Writes a playlist, replacing one of that name (existing files keep their encoding).
    StoreResult write(const QString& name, const QList<PlaylistRow>& rows);
    // Copies an outside ".zpl" file in under `name`, replacing one of that name.
    StoreResult copyIn(const QString& sourceFile, const QString& name);

private:
    QString folder_;
};

// Replaces `target` by a copy of `source` so that `target` is never half written.
bool replaceFileWithCopy(const QString& source, const QString& target);

} // namespace korvex
