// The virtual model of the open playlist's view `playlistview`: the song list's columns over the
// rows of the open playlist, or over the rows a search found. A row whose local file is missing
// is drawn in the muted text colour. Whether the files exist is asked on a worker thread after
// each fill (a stat per row waits on a slow or unmounted drive, so never on the UI thread); a
// row counts as present until its answer comes, and an answer for rows since replaced is
// dropped. Dragging selected rows moves them; files dragged in from outside are handed on.
#pragma once
#include "pages/library/song_table_model.h"
#include "playlists/playlist_line.h"

#include <QColor>
#include <functional>
#include <vector>

namespace korvex {

class PlaylistTableModel : public SongTableModel {
    Q_OBJECT
public:
    explicit PlaylistTableModel(QObject* parent = nullptr);

    // Shows rows; `sourceRows` gives each shown row's index in the open playlist (empty: the
    // rows are the whole playlist, in order).
    void setRows(const QList<PlaylistRow>& rows, QList<int> sourceRows = {});
    int sourceRow(int shownRow) const;
    QList<int> sourceRows(const QList<int>& shownRows) const;
    // Whether the row's file is known to be missing (a local path that names no file).
    bool missing(int shownRow) const;
    // The answer for the rows shown now has come (for tests and tools).
    bool existenceKnown() const { return checkedSerial_ == fillSerial_; }

Q_SIGNALS:
    // The existence of the rows' files is known.
    void existenceChecked();

public:

    void setMissingColour(const QColor& colour);
    // Rows can be dragged to a new place (off while a search result is shown).
    void setReorderEnabled(bool on) { reorder_ = on; }

    // Moves the rows (playlist indexes) before `before` (a playlist index; -1: to the end).
    std::function<void(const QList<int>& rows, int before)> moveRows;
    // Local files dropped on the view from outside.
    std::function<void(const QStringList& paths)> dropFiles;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static QString rowsMimeType() { return QStringLiteral("application/x-korvex-playlist-rows"); }

private:
    QList<int> sourceRows_;
    void checkExistence();

    std::vector<signed char> exists_;   // -1 not known yet, 0 missing, 1 there
    quint64 fillSerial_ = 0;            // one per setRows
    quint64 checkedSerial_ = 0;         // the fill whose answer is in exists_
    QColor missingColour_;
    bool reorder_ = true;
};

// The rows as the song table's columns (fields in the playlist line's order).
LibraryColumns columnsOfRows(const QList<PlaylistRow>& rows);

} // namespace korvex
