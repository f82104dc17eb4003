/*
 * Keeps the list being played as parallel string lists with a current index, and turns edits and
 * playback moves into signals: listChanged after edits, currentChanged when the current index
 * changes or is re-announced, and playRequested with the path to play. Only play emits
 * playRequested; setCurrent alone moves the mark without starting anything. When a track ends,
 * advance picks what comes next from the shuffle and repeat modes, and turning either mode on
 * turns the other off.
 */
#include "playlists/now_playing.h"

#include <QRandomGenerator>

namespace korvex {

// The default picker returns an index drawn uniformly from [0, n).
NowPlayingList::NowPlayingList(QObject* parent)
    : QObject(parent), random_([](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); }) {}

QString NowPlayingList::currentPath() const {
    return current_ >= 0 && current_ < count() ? files_[current_] : QString();
}

// An index out of range means no current row; announce forces currentChanged even when the index
// is unchanged.
void NowPlayingList::setCurrent(int index, bool announce) {
    if (index < 0 || index >= count())
        index = -1;
    if (index == current_ && !announce)
        return;
    current_ = index;
    Q_EMIT currentChanged(current_);
}

void NowPlayingList::setCurrentIndex(int index) {
    setCurrent(index);
}

void NowPlayingList::play(int index) {
    setCurrent(index, true);
    if (current_ >= 0)
        Q_EMIT playRequested(current_, files_[current_]);
}

void NowPlayingList::insertAt(int index, const QString& title, const QString& artist,
                              const QString& duration, const QString& path) {
    files_.insert(index, path);
    titles_.insert(index, title);
    artists_.insert(index, artist);
    durations_.insert(index, duration);
    paths_.insert(index, path);
}

void NowPlayingList::append(const QString& title, const QString& artist, const QString& duration,
                            const QString& path) {
    insertAt(count(), title, artist, duration, path);
    Q_EMIT listChanged();
}

void NowPlayingList::appendUrl(const QString& url) {
    if (url.isEmpty())
        return;
    // A stream gets its address as both title and path, and "URL" as its artist text.
    append(url, QStringLiteral("URL"), QString(), url);
}

void NowPlayingList::clear() {
    files_.clear();
    titles_.clear();
    artists_.clear();
    durations_.clear();
    paths_.clear();
    setCurrent(-1);
    Q_EMIT listChanged();
}

void NowPlayingList::replaceAndPlay(const QList<PlaylistRow>& rows, int chosenRow) {
    files_.clear();
    titles_.clear();
    artists_.clear();
    durations_.clear();
    paths_.clear();
    for (const PlaylistRow& row : rows)
        insertAt(count(), row.title, row.artist, row.duration, row.path);
    // The mark is cleared without a signal; currentChanged follows afterwards, either with -1 or
    // through play.
    current_ = -1;
    Q_EMIT listChanged();
    if (chosenRow < 0 || chosenRow >= rows.size()) {
        Q_EMIT currentChanged(-1);
        return;
    }
    // The first row with the chosen path is played: for rows with paths [a, b, a] and chosenRow 2,
    // row 0 plays.
    const int first = static_cast<int>(files_.indexOf(rows[chosenRow].path));
    play(first >= 0 ? first : chosenRow);
}

void NowPlayingList::replaceFromVideoGridAndPlay(const QStringList& paths, int chosenIndex) {
    QList<PlaylistRow> rows;
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        PlaylistRow row;
        row.title = pathBaseName(path);
        row.path = path;
        rows.append(row);
    }
    files_.clear();
    titles_.clear();
    artists_.clear();
    durations_.clear();
    paths_.clear();
    for (const PlaylistRow& row : std::as_const(rows))
        insertAt(count(), row.title, row.artist, row.duration, row.path);
    current_ = -1;
    Q_EMIT listChanged();
    if (chosenIndex >= 0 && chosenIndex < count())
        play(chosenIndex);
    else
        Q_EMIT currentChanged(-1);
}

void NowPlayingList::queueNext(const QList<PlaylistRow>& rows) {
    if (rows.isEmpty())
        return;
    if (isEmpty()) {
        for (const PlaylistRow& row : rows)
            insertAt(count(), row.title, row.artist, row.duration, row.path);
    } else {
        // Rows go right after the current row, or at the top when none is current. Each row is
        // inserted at the same index, so later rows land before earlier ones: queuing [x, y] after
        // current row 3 puts y at 4 and x at 5.
        const int at = std::clamp(current_ + 1, 0, count());
        for (const PlaylistRow& row : rows)
            insertAt(at, row.title, row.artist, row.duration, row.path);
    }
    Q_EMIT listChanged();
}

void NowPlayingList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    files_.removeAt(row);
    titles_.removeAt(row);
    artists_.removeAt(row);
    durations_.removeAt(row);
    paths_.removeAt(row);
    Q_EMIT rowRemoved(row);
    Q_EMIT listChanged();
    // The mark moves to the row before the removed one (removing row 0 leaves it at 0), and it is
    // announced even when its index is unchanged.
    setCurrent(isEmpty() ? -1 : std::max(0, row - 1), true);
}

void NowPlayingList::playRow(int row) {
    if (row >= 0 && row < count())
        play(row);
}

void NowPlayingList::setShuffle(bool on) {
    shuffle_ = on;
    if (on)
        repeat_ = false;
}

void NowPlayingList::setRepeat(bool on) {
    repeat_ = on;
    if (on)
        shuffle_ = false;
}

NowPlayingList::Advance NowPlayingList::advance() {
    if (isEmpty())
        return Advance::Nothing;
    if (shuffle_) {
        const int n = count();
        // The clamp keeps a picker result outside [0, n) on a valid row.
        const int pick = std::clamp(random_ ? random_(n) : 0, 0, n - 1);
        play(pick);
        return Advance::PlayRandom;
    }
    if (repeat_) {
        Q_EMIT stopRequested();
        // After asking for a stop, repeat replays the current row, or row 0 when none is current.
        const int again = current_ >= 0 ? current_ : 0;
        play(again);
        return Advance::Replay;
    }
    // With no current row (-1) this check fails for any non-empty list, so playback starts at row
    // 0.
    if (current_ >= count() - 1) {
        Q_EMIT stopRequested();
        return Advance::StopAtEnd;
    }
    play(current_ + 1);
    return Advance::PlayNext;
}

// Example: a path containing ".vk" sets both markers to "1"; a path containing "http" but not
// ".vk" sets only the first to "0"; any other path leaves both as they were constructed.
VkMarkers vkMarkersForPath(const QString& path) {
    VkMarkers markers;
    if (path.contains(QLatin1String(".vk"))) {
        markers.first = QStringLiteral("1");
        markers.second = QStringLiteral("1");
    } else if (path.contains(QLatin1String("http"))) {
        markers.first = QStringLiteral("0");
    }
    return markers;
}

} // namespace korvex
