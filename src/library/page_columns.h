// The page columns of the all-songs view: the fields of every library entry whose file
// exists, in file order, as parallel lists (row i is element i of each).
#pragma once
#include <QStringList>

namespace korvex {

struct LibraryColumns {
    QStringList ViewTitles, ViewArtists, ViewAlbums, ViewGenres, ViewYears, ViewPaths, ViewDurations;

    qsizetype size() const { return ViewPaths.size(); }
    void clear();
    void append(const LibraryColumns& other);
};

// Splits every line and keeps those whose path names an existing file. Uses all cores; the
// result keeps the order of `lines`.
LibraryColumns buildAllSongsColumns(const QStringList& lines);

// The same over the whole text of a list (lines ended by CR LF or LF).
LibraryColumns buildAllSongsColumnsFromText(QStringView text);

// "media.list" (or another list file) read and turned into columns.
LibraryColumns loadAllSongsColumns();
LibraryColumns loadAllSongsColumns(const QString& mediaListPath);

} // namespace korvex
