// The video page "video" of `NotebookMAIN`: the picture `ImageEnView2` filling `Panel32`, the
// control strip `W7Panel2` (seek bar `ProgressBar4`, times `Label114` and `Label113`, play
// `SpeedButton08`, pause `SpeedButton09`, leave full screen `SpeedButton57`), its menu
// `menuvid` (full screen, sound and subtitle tracks), full screen with the mouse timer
// `Timermouse` that hides the strip and the cursor while the mouse rests, Space and Escape.
// Draws from the player core's snapshot and plays only through its commands.
#pragma once
#include "pages/video/video_frame.h"
#include "playback/player_core.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMenu;
class QShortcut;
class QToolButton;

namespace korvex {

class FullScreen;
class MpvVideo;
class MpvView;
class Navigator;
class PictureBar;

class VideoPage : public QObject {
    Q_OBJECT
public:
    // Builds into the frame's page "video"; `video` is the renderer the core plays through.
    VideoPage(VideoFrame frame, Navigator& nav, PlayerCore& core, MpvVideo* video,
              FullScreen* fullScreen, QObject* parent = nullptr);
    ~VideoPage() override;

    // `ShowPlayingView` for a video: remembers the page shown, shows the video page.
    void showPlayingView();
    // The video page without remembering where the user was (the player bar's cover).
    void showVideo();
    // Hook for the visualisation that a video stops (`StopDraw`).
    void setStopVisualisation(std::function<void()> stop) { stopVisualisation_ = std::move(stop); }

    // The picture, made when the first video is shown (a window holding an OpenGL view
    // composes all its painting through OpenGL); null before and where OpenGL is missing.
    MpvView* view() const { return view_; }
    // Deletes the picture before the renderer goes (its render context needs the renderer).
    void dropView();
    QWidget* strip() const { return strip_; }
    QMenu* menu() const { return menu_; }
    QTimer& mouseTimer() { return mouseTimer_; } // `Timermouse`
    bool cursorHidden() const { return cursorHidden_; }
    // One tick of the mouse timer, with the cursor where `at` says (screen pixels).
    void mouseTick(QPoint at);

    void viewClicked();
    void viewDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(QWidget* page);
    void draw(const PlayerSnapshot& s, PlayerCore::Changes what);
    void itemStarted();
    void fillTrackMenus();
    void placeStrip();
    void ensureView();
    void showCursor();
    void hideCursor();
    bool onVideoPage() const;

    VideoFrame f_;
    Navigator& nav_;
    PlayerCore& core_;
    MpvVideo* video_;
    FullScreen* fullScreen_;
    std::function<void()> stopVisualisation_;

    QWidget* pictureArea_ = nullptr;               // `Panel32`
    QPointer<MpvView> view_;                       // `ImageEnView2`
    QWidget* strip_ = nullptr;                     // `W7Panel2`
    QWidget* stripButtons_ = nullptr;              // `W7Panel3`
    PictureBar* seekBar_ = nullptr;                // `ProgressBar4`
    QLabel* positionLabel_ = nullptr;              // `Label114`
    QLabel* lengthLabel_ = nullptr;                // `Label113`
    QToolButton* playButton_ = nullptr;            // `SpeedButton08`
    QToolButton* pauseButton_ = nullptr;           // `SpeedButton09`
    QToolButton* leaveFullScreenButton_ = nullptr; // `SpeedButton57`
    QMenu* menu_ = nullptr;                        // `menuvid`
    QMenu* audioMenu_ = nullptr;
    QMenu* subtitleMenu_ = nullptr;
    QShortcut* escape_ = nullptr;
    QShortcut* space_ = nullptr;

    QTimer mouseTimer_;
    QPoint lastMouse_;
    bool cursorHidden_ = false;
};

} // namespace korvex
