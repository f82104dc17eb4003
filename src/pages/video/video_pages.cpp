#include "pages/video/video_pages.h"

#include "core/lang/interface_texts.h"
#include "pages/video/full_screen.h"
#include "pages/video/mpv_video.h"
#include "pages/video/mpv_view.h"
#include "pages/video/photo_settings_page.h"
#include "pages/video/playing_view.h"
#include "pages/video/slideshow.h"
#include "pages/video/video_page.h"
#include "pages/video/vis_page.h"
#include "playback/player_core.h"
#include "ui/navigator.h"

#include <QAbstractButton>
#include <QCursor>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>

namespace korvex {

VideoPages::VideoPages(VideoFrame frame, Navigator& nav, PlayerCore& core,
                       const QHash<QString, QString>& mpvOptions, QObject* parent)
    : QObject(parent), f_(std::move(frame)), nav_(nav), core_(core) {
    QHash<QString, QString> options = mpvOptions;
    // The engine's silent output (headless runs, benchmarks) silences videos too.
    if (qEnvironmentVariable("KORVEX_AUDIO_OUTPUT").startsWith(QLatin1String("null")) && !options.contains(QStringLiteral("ao")))
        options.insert(QStringLiteral("ao"), QStringLiteral("null"));
    video_ = new MpvVideo(options, this);
    // Asked when the first video starts libmpv: the probe loads the OpenGL driver, which a
    // window that shows no video need not hold.
    video_->setPictureProbe(&openGlAvailable);
    fullScreen_ = new FullScreen(f_, nav_, this);
    videoPage_ = new VideoPage(f_, nav_, core_, video_, fullScreen_, this);
    core_.setVideoOutput(video_);

    visPage_ = new VisPage(f_, nav_, core_, this);
    videoPage_->setStopVisualisation([this] { visPage_->stopDraw(); });
    slideshow_ = new Slideshow(core_);
    photoSettings_ = new PhotoSettingsPage(f_.settings, this);
    if (f_.slideshowSettings)
        connect(f_.slideshowSettings, &QAbstractButton::clicked, photoSettings_, &PhotoSettingsPage::open);

    QWidget* menuParent = f_.window ? static_cast<QWidget*>(f_.window) : nullptr;
    playMenu_ = new QMenu(menuParent);
    playMenu_->setObjectName(QStringLiteral("Menubuttonplay"));
    slideshowAction_ = playMenu_->addAction(itext(311));
    slideshowAction_->setObjectName(QStringLiteral("SpeedButton38"));
    slideshowAction_->setToolTip(itext(140));
    visAction_ = playMenu_->addAction(itext(248));
    visAction_->setObjectName(QStringLiteral("vs1"));
    connect(slideshowAction_, &QAction::triggered, this, &VideoPages::startSlideshow);
    connect(visAction_, &QAction::triggered, visPage_, &VisPage::showVisualisation);
    // The main menu's entry leads to the same page; like the play menu's, it does nothing
    // unless audio plays.
    if (f_.visEntry) {
        f_.visEntry->setText(itext(248));
        f_.visEntry->setToolTip(itext(248));
        connect(f_.visEntry, &QAbstractButton::clicked, visPage_, &VisPage::showVisualisation);
    }
    if (f_.playMenuButton)
        connect(f_.playMenuButton, &QAbstractButton::clicked, this,
                [this] { playMenu_->popup(QCursor::pos()); });

    playingView_ = new PlayingView(f_, nav_, core_, *videoPage_, *visPage_, this);
    if (f_.cover)
        f_.cover->installEventFilter(this);
    // A video closes the slideshow and takes the slideshow's entry away until audio plays.
    connect(&core_, &PlayerCore::itemStarted, this, [this] {
        const bool video = core_.snapshot().kind == ItemKind::Video;
        slideshowAction_->setVisible(!video);
        visAction_->setVisible(!video);
        if (video)
            slideshow_->closeShow();
    });
}

VideoPages::~VideoPages() {
    core_.setVideoOutput(nullptr);
    // The view frees its render context while the renderer is still there.
    videoPage_->dropView();
    delete slideshow_;
}

// The player bar's cover leads to what plays: a video's page, or the now-playing view.
bool VideoPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f_.cover && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        playingView_->showFromCover();
    }
    return QObject::eventFilter(watched, event);
}

void VideoPages::startSlideshow() {
    if (core_.snapshot().kind == ItemKind::Video)
        return;
    if (photoSettings_->thumbnails()->count() == 0) {
        if (!photoSettings_->photos().load())
            return;  // no "photo.ini": the show does not start
        photoSettings_->showThumbnails();
    }
    const QStringList pictures = photoSettings_->photos().existing();
    nav_.showNowPlaying();
    if (pictures.isEmpty())
        return;
    slideshow_->start(pictures);
}

} // namespace korvex
