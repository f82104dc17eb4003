#include "pages/video/video_pages.h"

#include "pages/video/full_screen.h"
#include "pages/video/mpv_video.h"
#include "pages/video/mpv_view.h"
#include "pages/video/video_page.h"
#include "player/player_core.h"

namespace korvex {

VideoPages::VideoPages(VideoFrame frame, PlayerCore& core, const QHash<QString, QString>& mpvOptions, QObject* parent)
    : QObject(parent), f_(std::move(frame)), core_(core) {
    video_ = new MpvVideo(mpvOptions);
    fullScreen_ = new FullScreen(f_, this);
    videoPage_ = new VideoPage(f_, core_, video_, fullScreen_, this);
    // The renderer goes with its view, after the view has let go of the render context.
    video_->setParent(videoPage_->view());
    core_.setVideoOutput(video_);
}

VideoPages::~VideoPages() {
    core_.setVideoOutput(nullptr);
}

} // namespace korvex
