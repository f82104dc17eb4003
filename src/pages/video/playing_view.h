// The view of what plays: `ShowPlayingView` (the video page for a video; for audio the
// now-playing page "show" without the header and the player bar), the now-playing button
// `SpeedButton69` (whose one owner this is: the shell's Navigator::showNowPlaying comes here
// too) and the player bar's cover that lead there, and the way out again: the page's own menu
// button while the header is away, and the header and the player bar given back as soon as
// another page is shown. UI thread.
#pragma once
#include "pages/video/video_frame.h"

#include <QObject>

class QToolButton;

namespace korvex {

class Navigator;
class PlayerCore;
class VideoPage;
class VisPage;

class PlayingView : public QObject {
    Q_OBJECT
public:
    PlayingView(VideoFrame frame, Navigator& nav, PlayerCore& core, VideoPage& video, VisPage& vis,
                QObject* parent = nullptr);

    // Remembers the page and title shown (`Label139`, `Label138`), then shows the view of
    // the current item.
    void showPlayingView();
    // The now-playing button's command: from the visualisation back to where it was started,
    // then the playing view (the now-playing page again when the player bar is already away).
    void showNowPlaying();
    // The player bar's cover `ImageEnView3`: the playing view without remembering where the
    // user was.
    void showFromCover();

    // Whether the header and the player bar are away for the now-playing page.
    bool barsAway() const { return barsAway_; }
    QToolButton* menuButton() const { return menuButton_; }

private:
    void showNowPlayingPage();
    void hideBars();
    void giveBarsBack();
    QString currentPage() const;

    VideoFrame f_;
    Navigator& nav_;
    PlayerCore& core_;
    VideoPage& video_;
    VisPage& vis_;
    QWidget* menuRow_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    bool barsAway_ = false;
};

} // namespace korvex
