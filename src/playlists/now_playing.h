// The now-playing list: the queue the player walks through, held as five parallel lists (the
// played path and four display columns), its current entry, and the advance at the end of an
// item. The page's virtual list view reads the display lists; playing is asked for through
// playRequested, which the play control answers with OpenStream.
#pragma once
#include "playlists/playlist_line.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvex {

class NowPlayingList : public QObject {
    Q_OBJECT
public:
    explicit NowPlayingList(QObject* parent = nullptr);

    const QStringList& Listplaingfile() const { return files_; }
    const QStringList& NowTitles() const { return titles_; }
    const QStringList& NowArtists() const { return artists_; }
    const QStringList& NowDurations() const { return durations_; }
    const QStringList& NowPaths() const { return paths_; }
    int count() const { return static_cast<int>(files_.size()); }
    bool isEmpty() const { return files_.isEmpty(); }
    // The current entry; -1 when none.
    int currentIndex() const { return current_; }
    QString currentPath() const;

    // Selects an entry without playing it (out of range selects none).
    void setCurrentIndex(int index);

    // Appends one entry to all five lists.
    void append(const QString& title, const QString& artist, const QString& duration, const QString& path);
    // "Open URL": the address as title, artist "URL", no duration.
    void appendUrl(const QString& url);
    void clear();

    // Replaces the list by rows (library page or open playlist); the current entry is the
    // first whose path equals the chosen row's path, and it is played.
    void replaceAndPlay(const QList<PlaylistRow>& rows, int chosenRow);
    // Replaces the list by the files of the video grid: the display lists show each file's
    // name; the tile at `chosenIndex` becomes current and is played.
    void replaceFromVideoGridAndPlay(const QStringList& paths, int chosenIndex);

    // Queue next: each row is inserted directly after the current entry, so several rows end
    // up in reverse order; into an empty list they are appended in order.
    void queueNext(const QList<PlaylistRow>& rows);

    // Removes a row from all five lists; the row above becomes current (the first row when
    // the removed one was the first, none when the list is empty).
    void removeAt(int row);

    // Double click: the row becomes current and is played.
    void playRow(int row);

    // Shuffle and repeat: at most one is on; switching one on switches the other off.
    void setShuffle(bool on);
    void setRepeat(bool on);
    bool shuffle() const { return shuffle_; }
    bool repeat() const { return repeat_; }
    // The random source of shuffle: a uniformly chosen index in [0, n).
    void setRandomSource(std::function<int(int n)> source) { random_ = std::move(source); }

    enum class Advance { Nothing, PlayNext, PlayRandom, Replay, StopAtEnd };
    // The end of an item: shuffle plays a random entry, repeat stops and replays the current
    // one, otherwise the next entry plays, or playback stops after the last.
    Advance advance();

Q_SIGNALS:
    void listChanged();                         // the view's row count is set anew
    void currentChanged(int index);
    void playRequested(int index, const QString& path);
    void stopRequested();
    void rowRemoved(int index);                 // lists kept beside this one drop the same row

private:
    void insertAt(int index, const QString& title, const QString& artist, const QString& duration,
                  const QString& path);
    void setCurrent(int index, bool announce = false);
    void play(int index);

    QStringList files_;
    QStringList titles_;
    QStringList artists_;
    QStringList durations_;
    QStringList paths_;
    int current_ = -1;
    bool shuffle_ = false;
    bool repeat_ = false;
    std::function<int(int)> random_;
};

// The VK markers a played now-playing path sets: a path holding ".vk" sets both to "1", any
// other address (holding "http") the first to "0". Empty optionals leave a marker as it is.
struct VkMarkers {
    std::optional<QString> first;
    std::optional<QString> second;
};
VkMarkers vkMarkersForPath(const QString& path);

} // namespace korvex
