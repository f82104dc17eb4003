/*
 * Shows a track's lyrics in a list, reading them on a worker thread for each item and highlighting
 * the line at the playback position when the lyrics are timed. setItem starts a read, and a serial
 * number drops the results of earlier reads, so only the latest item's lyrics appear. positionMs
 * supplies the position and setPlaying the play state. A timer then follows the position, but only
 * while playing, visible and showing timed lyrics.
 */
#include "player/lyrics_panel.h"

#include "core/lang/interface_texts.h"
#include "library/track_lyrics.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {

// "No lyrics for this track"; the language files hold the player's own texts from 510 on.
constexpr int kNoTrackLyricsText = 512;
// The timer checks the position ten times a second while following.
constexpr int kFollowMs = 100;

} // namespace

LyricsPanel::LyricsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LyricsPanel"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    col->addWidget(stack_);
    none_ = new QLabel(itext(kNoTrackLyricsText), this);
    none_->setObjectName(QStringLiteral("LyricsNone"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setWordWrap(true);
    none_->setProperty("muted", true);
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("LyricsView"));
    lines_->setFrameShape(QFrame::NoFrame);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->setFocusPolicy(Qt::NoFocus);
    lines_->setWordWrap(true);
    lines_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lines_->setSpacing(3);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; font-size: 15px; }"));
    stack_->addWidget(none_);
    stack_->addWidget(lines_);
    follow_.setInterval(kFollowMs);
    // Without positionMs the timer still ticks but changes nothing.
    connect(&follow_, &QTimer::timeout, this, [this] {
        if (positionMs)
            setPosition(positionMs());
    });
}

void LyricsPanel::setItem(const QString& path) {
    const QFileInfo info(path);
    // Only an existing file is read. An empty path, or one that is not a file, clears the panel
    // and reports at once.
    const QString local = !path.isEmpty() && info.isFile() ? path : QString();
    item_ = local;
    // Each call takes a new serial, so an earlier read that finishes later is ignored.
    const quint64 serial = ++serial_;
    // The old lyrics are cleared before the read starts, so they never show under the new item.
    setLyrics({});
    if (local.isEmpty()) {
        Q_EMIT lyricsShown();
        return;
    }
    auto* watcher = new QFutureWatcher<TrackLyrics>(this);
    connect(watcher, &QFutureWatcher<TrackLyrics>::finished, this, [this, watcher, serial] {
        // The watcher is freed even when its result is stale.
        watcher->deleteLater();
        if (serial != serial_)
            return;
        setLyrics(watcher->result().lyrics);
        Q_EMIT lyricsShown();
    });
    watcher->setFuture(QtConcurrent::run([local] { return readTrackLyrics(local); }));
}

void LyricsPanel::setLyrics(const Lyrics& lyrics) {
    lyrics_ = lyrics;
    // No line is highlighted until a position is applied.
    current_ = -1;
    lines_->clear();
    if (lyrics_.isEmpty()) {
        stack_->setCurrentWidget(none_);
        followTimer();
        return;
    }
    QStringList texts;
    // Timed lyrics show one row per timestamped line, and plain text shows one row per text line.
    if (lyrics_.synced()) {
        for (const LyricLine& l : std::as_const(lyrics_.timed))
            texts.append(l.text);
    } else {
        texts = lyrics_.text.split(u'\n');
    }
    for (const QString& t : texts) {
        auto* item = new QListWidgetItem(t, lines_);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Rows are enabled but cannot be selected.
        item->setFlags(Qt::ItemIsEnabled);
    }
    stack_->setCurrentWidget(lines_);
    lines_->scrollToTop();
    // Jumps straight to the current line instead of waiting for the first timer tick.
    if (lyrics_.synced() && positionMs)
        setPosition(positionMs());
    followTimer();
}

void LyricsPanel::setPosition(qint64 ms) {
    if (!lyrics_.synced())
        return;
    const int line = lyricLineAt(lyrics_.timed, ms);
    // The highlight is redone only when the line changes.
    if (line != current_)
        highlight(line);
}

void LyricsPanel::highlight(int line) {
    const QPalette& p = lines_->palette();
    // The previous line goes back to the list font and the default colour. An index of -1 finds no
    // item, so nothing is reset.
    if (QListWidgetItem* old = lines_->item(current_)) {
        old->setFont(lines_->font());
        old->setData(Qt::ForegroundRole, QVariant());
    }
    current_ = line;
    if (QListWidgetItem* now = lines_->item(line)) {
        QFont f = lines_->font();
        f.setBold(true);
        // The current line is bold and 15 percent larger, so a 10-point font becomes 11.5.
        f.setPointSizeF(f.pointSizeF() * 1.15);
        now->setFont(f);
        now->setForeground(p.color(QPalette::Highlight));
        lines_->scrollToItem(now, QAbstractItemView::PositionAtCenter);
    } else {
        // A line with no item, such as -1, scrolls the list back to the top.
        lines_->scrollToTop();
    }
}

void LyricsPanel::setPlaying(bool playing) {
    playing_ = playing;
    followTimer();
}

void LyricsPanel::followTimer() {
    // Following needs all three: playing, timed lyrics and a visible panel.
    const bool run = playing_ && lyrics_.synced() && isVisible();
    if (run && !follow_.isActive())
        follow_.start();
    else if (!run)
        follow_.stop();
}

void LyricsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (lyrics_.synced() && positionMs)
        setPosition(positionMs());
    followTimer();
}

void LyricsPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followTimer();
}

void LyricsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The highlight colour was taken from the old palette, so the current line is highlighted
    // again with the new one.
    if (event->type() == QEvent::PaletteChange && current_ >= 0) {
        const int line = current_;
        current_ = -1;
        highlight(line);
    }
}

} // namespace korvex
