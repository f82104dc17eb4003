// The photo slideshow: the pan-zoom window `Slideshow` over the whole screen, showing the
// pictures of "photo.ini" one after another (six seconds each, round and round) with a random
// pan-and-zoom motion each, and on top the bar `Panel1` with the playing item's cover and
// names and the play controls. Pictures are decoded off the UI thread; the motion is drawn
// every 16 ms. Escape or the close button ends it.
#pragma once
#include "pages/video/frame_pacer.h"
#include "pages/video/pan_zoom.h"
#include "playback/player_core.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace korvex {

// `ImageEnView1`: the picture, still (fitted) or in motion between two rectangles.
class PanZoomView : public QWidget {
    Q_OBJECT
public:
    explicit PanZoomView(QWidget* parent = nullptr);

    void showStill(const QImage& picture);
    void runMotion(const QImage& picture, const PanZoomRects& rects, int ms);
    const QImage& picture() const { return picture_; }
    bool moving() const { return pacer_->active(); }
    int framesDrawn() const { return frames_; }
    FramePacer* pacer() const { return pacer_; }
    // The clock the motion reads, in milliseconds (tests step it by hand).
    void setClock(std::function<qint64()> now) { now_ = std::move(now); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    PanZoomRects rects_;
    bool still_ = true;
    int duration_ = 1;
    // Each frame is placed by the time since the motion began, so a late frame catches up
    // instead of slowing the motion down.
    QElapsedTimer clock_;
    std::function<qint64()> now_;
    qint64 startedAt_ = 0;
    FramePacer* pacer_ = nullptr;
    int frames_ = 0;
};

class Slideshow : public QWidget {
    Q_OBJECT
public:
    explicit Slideshow(PlayerCore& core, QWidget* parent = nullptr);
    ~Slideshow() override;

    // Shows the window over the screen with `pictures` (existing files, in order); the first
    // is shown still. Nothing happens for an empty list.
    void start(const QStringList& pictures);
    // `SpeedButton5`, Escape: ends the show and hides the window.
    void closeShow();
    bool running() const { return running_; }  // `Label5`
    // `Button1`: the next picture, with a random motion.
    void nextPicture();
    // One `Timer1` tick.
    void stepTick();
    int selected() const { return selected_; }
    const QStringList& pictures() const { return list_; }
    PanZoomView* view() const { return pictureView_; }
    QWidget* bar() const { return bar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw(const PlayerSnapshot& s, PlayerCore::Changes what);
    void request(const QString& path, bool still);
    void decoded(const QString& path);
    void prefetch(int index);
    void mouseRule();
    void showCursor();
    void hideCursor();

    PlayerCore& core_;
    PanZoomView* pictureView_ = nullptr;    // `ImageEnView1`
    QWidget* bar_ = nullptr;                // `Panel1`
    QToolButton* playButton_ = nullptr;     // `SpeedButton1`
    QToolButton* pauseButton_ = nullptr;    // `SpeedButton2`
    QToolButton* previousButton_ = nullptr; // `SpeedButton3`
    QToolButton* nextButton_ = nullptr;     // `SpeedButton4`
    QToolButton* closeButton_ = nullptr;    // `SpeedButton5`
    QLabel* coverLabel_ = nullptr;          // `Image1`
    // `Label6` and `Label7`: the artist over the title (a station's title alone).
    QLabel* artistLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;

    QStringList list_;  // `listslaidshow`
    int selected_ = -1;
    int progress_ = 0;  // `ProgressBar1`
    bool running_ = false;
    QTimer stepTimer_;  // `Timer1`: the picture's time
    QTimer mouseTimer_; // `Timer2`: the bar and the cursor hide while the mouse rests
    QPoint lastMouse_;
    bool cursorHidden_ = false;
    int failedInARow_ = 0;

    // Decoded pictures by path, and the decodes under way; what the show waits for.
    QHash<QString, QImage> decodedPictures_;
    QHash<QString, QFutureWatcher<QImage>*> decoding_;
    QString wanted_;
    bool wantedStill_ = false;
    QString coverOf_;
};

// Decodes a picture for the show, at most a little larger than the screen; a null image when
// the file is not a picture this program can read.
QImage decodeShowPicture(const QString& path, QSize screen);

} // namespace korvex
