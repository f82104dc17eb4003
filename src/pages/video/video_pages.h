// The picture pages of the window: the video page with its renderer and full screen, the
// plug-in visualisation page "vis", the photo slideshow with its settings page, and the play
// menu `Menubuttonplay` (slideshow `SpeedButton38`, visualisation `vs1`) that the side
// panel's `SpeedButton70` pops up. Installed once at the player's start step; lives as long as
// the window, and ends before the player core.
#pragma once
#include "pages/video/video_frame.h"

#include <QHash>
#include <QObject>

class QAction;
class QMenu;

namespace korvex {

class FullScreen;
class MpvVideo;
class Navigator;
class PhotoSettingsPage;
class PlayingView;
class PlayerCore;
class Slideshow;
class VideoPage;
class VisPage;

class VideoPages : public QObject {
    Q_OBJECT
public:
    // `mpvOptions`: options over the renderer's own (tests ask for a silent output).
    VideoPages(VideoFrame frame, Navigator& nav, PlayerCore& core,
               const QHash<QString, QString>& mpvOptions = {}, QObject* parent = nullptr);
    ~VideoPages() override;

    // `SpeedButton38`: the slideshow of "photo.ini" over the playing view; nothing while a
    // video is the current item.
    void startSlideshow();

    MpvVideo* video() const { return video_; }
    FullScreen* fullScreen() const { return fullScreen_; }
    VideoPage* videoPage() const { return videoPage_; }
    VisPage* visPage() const { return visPage_; }
    PlayingView* playingView() const { return playingView_; }
    Slideshow* slideshow() const { return slideshow_; }
    PhotoSettingsPage* photoSettings() const { return photoSettings_; }
    QMenu* playMenu() const { return playMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VideoFrame f_;
    Navigator& nav_;
    PlayerCore& core_;
    MpvVideo* video_ = nullptr;
    FullScreen* fullScreen_ = nullptr;
    VideoPage* videoPage_ = nullptr;
    VisPage* visPage_ = nullptr;
    PlayingView* playingView_ = nullptr;
    Slideshow* slideshow_ = nullptr;
    PhotoSettingsPage* photoSettings_ = nullptr;
    QMenu* playMenu_ = nullptr;          // `Menubuttonplay`
    QAction* slideshowAction_ = nullptr; // `SpeedButton38`
    QAction* visAction_ = nullptr;       // `vs1`
};

} // namespace korvex
