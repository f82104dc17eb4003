// The playlist open on the playlist page: its name, its file, its rows, and the edits the page
// makes to them (each written back at once, except while a search result is shown).
#pragma once
#include "playlists/playlist_store.h"

#include <QList>
#include <QObject>

namespace korvex {

class OpenPlaylist : public QObject {
    Q_OBJECT
public:
    explicit OpenPlaylist(QObject* parent = nullptr) : QObject(parent) {}

    // Opens a playlist file; false (and nothing open) when it cannot be read.
    bool open(const QString& name, const QString& path);
    // Shows rows that belong to no file (a handed-in list the user chose not to keep): edits
    // stay in memory.
    void openDetached(const QString& name, const QList<PlaylistRow>& rows);
    void close();

    const QString& name() const { return name_; } // Label5
    const QString& path() const { return path_; } // playlistpath; empty when detached
    const QList<PlaylistRow>& rows() const { return rows_; }
    bool isOpen() const { return open_; }

    // While a search result is shown, edits are not written.
    void setSearchShown(bool shown) { searchShown_ = shown; }
    bool searchShown() const { return searchShown_; }
    // Points the open list at another file (after it was taken over into "PlayLists").
    void setPath(const QString& path) { path_ = path; }

    void appendRows(const QList<PlaylistRow>& rows);
    // Removes the rows at the given indices (any order, duplicates ignored).
    void removeRows(QList<int> indices);
    // Moves the rows at the given indices, in their list order, before row `before` (or to the
    // end when `before` is -1 or past the end).
    void moveRows(QList<int> indices, int before);

    // Writes the rows to the open file. False when nothing was written (no
    // file, a search result shown, or the disk refused).
    bool saveOpenPlaylist();

Q_SIGNALS:
    void rowsChanged();

private:
    QString name_;
    QString path_;
    QList<PlaylistRow> rows_;
    TextEncoding encoding_ = TextEncoding::Utf16LE;
    bool open_ = false;
    bool searchShown_ = false;
};

} // namespace korvex
