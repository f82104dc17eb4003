// The virtual model of the song list `ListMusicshow`: rows are read on demand from the page
// columns (or the search-result columns while a result is shown), so a library of any size
// costs nothing per row until a row is drawn.
#pragma once
#include "library/page_columns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

class QTableView;

namespace korvex {

namespace SongColumn {
// The title is the caption; the others are its sub-items in this order. The last column is a
// 1-pixel filler.
constexpr int Title = 0, Artist = 1, Album = 2, Genre = 3, Year = 4, Path = 5, Duration = 6, Filler = 7;
constexpr int Count = 8;
} // namespace SongColumn

// Replaces the fields of the rows of `path` with the one row of `entry`; returns how many rows
// changed.
int replaceEntryRows(LibraryColumns& columns, const QString& path, const LibraryColumns& entry);
// Gives a view over a SongTableModel the song list's look: whole-row selection, fixed row
// height (the view never measures rows, so it stays virtual), movable columns at the song
// list's widths and the path column kept 1 pixel wide. Shared by every list of song lines.
void configureSongTable(QTableView* view);

class SongTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SongTableModel(QObject* parent = nullptr);

    void setColumns(LibraryColumns columns);
    const LibraryColumns& columns() const { return columns_; }
    // Replaces the rows of `path` with the one row of `entry` in place (a file whose tags were
    // edited); returns how many rows changed.
    int replaceRows(const QString& path, const LibraryColumns& entry);

    // Alternate row colours (setting 31): odd rows take `odd`, even rows `even`.
    void setStriped(bool on);
    bool striped() const { return striped_; }
    void setRowColours(const QColor& odd, const QColor& even);
    // The file that plays (or is paused): its rows are drawn bold. Empty: none.
    void setPlayingPath(const QString& path);
    const QString& playingPath() const { return playingPath_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Column titles come from the interface texts, set through here.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    LibraryColumns columns_;
    QStringList titles_;
    bool striped_ = false;
    QString playingPath_;
    QColor odd_;
    QColor even_;
};

} // namespace korvex
