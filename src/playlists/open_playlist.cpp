/*
 * Holds the playlist open on the playlist page and applies the page's edits to its rows, emitting
 * rowsChanged after every open, close or edit. open reads the file with readTextFile and keeps its
 * encoding for later saves, while openDetached holds rows with no file behind them. removeRows and
 * moveRows first pass their indices through sortedUnique. Edits change only memory until
 * saveOpenPlaylist is called.
 */
#include "playlists/open_playlist.h"

#include "core/text_file.h"

#include <QFileInfo>
#include <algorithm>

namespace korvex {

namespace {

// Drops indices outside [0, size), sorts the rest and removes duplicates; e.g. {3,1,3,9} with size
// 4 gives {1,3}.
QList<int> sortedUnique(QList<int> indices, qsizetype size) {
    indices.erase(std::remove_if(indices.begin(), indices.end(),
                                 [size](int i) { return i < 0 || i >= size; }),
                  indices.end());
    std::sort(indices.begin(), indices.end());
    // std::unique removes only adjacent repeats, so the sort above must come first.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

} // namespace

bool OpenPlaylist::open(const QString& name, const QString& path) {
    TextList list;
    // close() also emits rowsChanged, so a list that was open before is cleared from the view.
    if (!readTextFile(path, list)) {
        close();
        return false;
    }
    name_ = name;
    path_ = path;
    rows_ = rowsFromLines(list.lines);
    encoding_ = list.encoding;
    open_ = true;
    searchShown_ = false;
    Q_EMIT rowsChanged();
    return true;
}

void OpenPlaylist::openDetached(const QString& name, const QList<PlaylistRow>& rows) {
    name_ = name;
    path_.clear();
    rows_ = rows;
    // A detached list has an empty path, so saveOpenPlaylist refuses it.
    encoding_ = TextEncoding::Utf16LE;
    open_ = true;
    searchShown_ = false;
    Q_EMIT rowsChanged();
}

void OpenPlaylist::close() {
    name_.clear();
    path_.clear();
    rows_.clear();
    open_ = false;
    searchShown_ = false;
    Q_EMIT rowsChanged();
}

void OpenPlaylist::appendRows(const QList<PlaylistRow>& rows) {
    rows_.append(rows);
    Q_EMIT rowsChanged();
}

void OpenPlaylist::removeRows(QList<int> indices) {
    indices = sortedUnique(std::move(indices), rows_.size());
    // Removing from the highest index down keeps the lower indices still to be removed valid; for
    // {1,3}, row 3 goes first.
    for (auto it = indices.crbegin(); it != indices.crend(); ++it)
        rows_.removeAt(*it);
    Q_EMIT rowsChanged();
}

void OpenPlaylist::moveRows(QList<int> indices, int before) {
    indices = sortedUnique(std::move(indices), rows_.size());
    if (indices.isEmpty())
        return;
    QList<PlaylistRow> moved;
    QList<PlaylistRow> rest;
    int insertAt = -1;
    // Splits the rows into moved and staying ones, both in list order, and notes where `before`
    // lands among the staying rows; e.g. rows A–E, indices {3}, before 1: insertAt is 1, so the
    // result is A,D,B,C,E.
    for (int i = 0; i < rows_.size(); ++i) {
        if (i == before && insertAt < 0 && !indices.contains(i))
            insertAt = static_cast<int>(rest.size());
        if (indices.contains(i))
            moved.append(rows_[i]);
        else
            rest.append(rows_[i]);
    }
    // Dropped onto one of the moved rows: they go before the first row after it that stays.
    if (insertAt < 0 && before >= 0 && before < rows_.size()) {
        // Counts the staying rows above `before`; e.g. rows 0–4, indices {1,2}, before 2: only row
        // 0 stays above, so the moved rows go back at 1 and the order is unchanged.
        insertAt = 0;
        for (int i = 0; i < before; ++i)
            if (!indices.contains(i))
                ++insertAt;
    }
    // Reached when `before` is -1 or at least the row count.
    if (insertAt < 0)
        insertAt = static_cast<int>(rest.size());
    for (int k = 0; k < moved.size(); ++k)
        rest.insert(insertAt + k, moved[k]);
    rows_ = rest;
    Q_EMIT rowsChanged();
}

bool OpenPlaylist::saveOpenPlaylist() {
    // Refuses when nothing is open, a search result is shown, or the list is detached.
    if (!open_ || searchShown_ || path_.isEmpty())
        return false;
    if (!writePlaylistFile(path_, rows_, encoding_))
        return false;
    // Only after a successful write, so a failed save keeps Legacy for the next attempt.
    if (encoding_ == TextEncoding::Legacy)
        encoding_ = TextEncoding::Utf16LE;
    return true;
}

} // namespace korvex
