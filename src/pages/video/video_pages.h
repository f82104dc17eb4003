// The picture pages of the window: the video page with its renderer and full screen, the
// plug-in visualisation page "vis", the photo slideshow and the play menu that leads to the
// last two. Installed once at the player's start step; lives as long as the window.
#pragma once
#include "pages/video/video_frame.h"

#include <QHash>
#include <QObject>

namespace korvex {

class FullScreen;
class MpvVideo;
class PlayerCore;
class VideoPage;

class VideoPages : public QObject {
    Q_OBJECT
public:
    // `mpvOptions`: options over the renderer's own (tests ask for a silent output).
    VideoPages(VideoFrame frame, PlayerCore& core, const QHash<QString, QString>& mpvOptions = {},
               QObject* parent = nullptr);
    ~VideoPages() override;

    MpvVideo* video() const { return video_; }
    FullScreen* fullScreen() const { return fullScreen_; }
    VideoPage* videoPage() const { return videoPage_; }

private:
    VideoFrame f_;
    PlayerCore& core_;
    MpvVideo* video_ = nullptr;
    FullScreen* fullScreen_ = nullptr;
    VideoPage* videoPage_ = nullptr;
};

} // namespace korvex
