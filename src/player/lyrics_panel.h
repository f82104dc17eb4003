// The now-playing page's lyrics: those of the playing local file (a ".lrc" beside it or its
// tags, read on a worker; nothing is fetched from the network). Synchronised lyrics follow the
// playback position: the sung line is highlighted and kept in the middle, and a seek moves it.
#pragma once
#include "library/lrc_lyrics.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace korvex {

class LyricsPanel : public QWidget {
    Q_OBJECT
public:
    explicit LyricsPanel(QWidget* parent = nullptr);

    // The item that plays now: a local file's lyrics are read (again for the same file: the tag
    // editor may have just saved new ones); empty (or an address) shows none.
    void setItem(const QString& path);
    QString item() const { return item_; }
    // Shows these lyrics (the reader's answer).
    void setLyrics(const Lyrics& lyrics);
    const Lyrics& lyrics() const { return lyrics_; }

    // The position reached (a seek, a tick): the line sung at `ms` becomes the current one.
    void setPosition(qint64 ms);
    // The highlighted line; -1 before the first or when not synchronised.
    int currentLine() const { return current_; }
    // While playing, the position is read from `positionMs` ten times a second, as long as the
    // panel can be seen and the lyrics are synchronised.
    void setPlaying(bool playing);
    std::function<qint64()> positionMs;

Q_SIGNALS:
    // The lyrics of the item set last are in place (found or not).
    void lyricsShown();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followTimer();
    void highlight(int line);

    QString item_;
    quint64 serial_ = 0; // the read of an earlier item is dropped
    Lyrics lyrics_;
    int current_ = -1;
    bool playing_ = false;
    QTimer follow_;
    QStackedWidget* stack_ = nullptr;
    QListWidget* lines_ = nullptr; // `LyricsView`
    QLabel* none_ = nullptr;       // `LyricsNone`
};

} // namespace korvex
