// The all-songs search: which rows of the page columns match a search text, and the
// search-result columns built from them.
#pragma once
#include "library/page_columns.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvex {

// The upper-cased "title artist album" text of every row, made once per set of page columns
// so that repeated searches over a large library only run the matcher.
class SongSearchIndex {
public:
    void rebuild(const LibraryColumns& columns);
    void clear();
    bool isEmpty() const { return starts_.size() < 2; }
    // Rows whose text matches "*" + query + "*" (upper case), in row order. An empty or blank
    // query matches nothing.
    QList<int> search(const QString& query) const;

private:
    // Row i's text is texts_[starts_[i], starts_[i + 1]): one string for the whole library.
    QString texts_;
    std::vector<qsizetype> starts_;
};

// The result columns of the rows: an empty title becomes the file name with its extension,
// an empty artist, album, genre or year becomes `unknown`.
LibraryColumns foundColumns(const LibraryColumns& columns, const QList<int>& rows, const QString& unknown);

} // namespace korvex
