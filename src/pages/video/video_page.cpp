// UI thread only.
#include "pages/video/video_page.h"

#include "core/lang/interface_texts.h"
#include "pages/video/full_screen.h"
#include "pages/video/mpv_video.h"
#include "pages/video/mpv_view.h"
#include "player/player_icons.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "visual/picture_bar.h"

#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

constexpr int kStripHeight = 62;
constexpr int kRestPixels = 5;  // the mouse counts as resting within this many pixels

QToolButton* stripButton(QWidget* parent, const char* name, PlayerGlyph glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(41, 41);
    b->setAutoRaise(true);
    b->setIconSize(QSize(28, 28));
    b->setIcon(playerIcon(glyph, parent->palette().color(QPalette::ButtonText), 28));
    return b;
}

int barValueAt(const PictureBar* bar, int x) {
    const int w = std::max(1, bar->width());
    return int(std::lround(double(std::clamp(x, 0, w)) * bar->Max() / w));
}

} // namespace

VideoPage::VideoPage(VideoFrame frame, PlayerCore& core, MpvVideo* video, FullScreen* fullScreen, QObject* parent)
    : QObject(parent), f_(std::move(frame)), core_(core), video_(video), fullScreen_(fullScreen) {
    timermouse_.setObjectName(QStringLiteral("Timermouse"));
    timermouse_.setInterval(1000);
    connect(&timermouse_, &QTimer::timeout, this, [this] { mouseTick(QCursor::pos()); });
    QWidget* page = notebookPage(f_.main, names::mainPage::video);
    if (!page && f_.main)
        page = addNotebookPage(f_.main, names::mainPage::video, new QWidget);
    build(page);

    connect(&core_, &PlayerCore::changed, this, &VideoPage::draw);
    connect(&core_, &PlayerCore::itemStarted, this, &VideoPage::itemStarted);
    connect(fullScreen_, &FullScreen::entered, this, [this] {
        W7Panel2->hide();
        timermouse_.start();
        escape_->setEnabled(true);
        space_->setEnabled(true);
    });
    connect(fullScreen_, &FullScreen::left, this, [this] {
        timermouse_.stop();
        W7Panel2->hide();
        showCursor();
        escape_->setEnabled(false);
        space_->setEnabled(false);
    });
    if (f_.setContextMenu)
        f_.setContextMenu(names::mainPage::video, [this](const QPoint& at) { menuvid->popup(at); });
    draw(core_.snapshot(), PlayerCore::Change::State | PlayerCore::Change::Position);
}

VideoPage::~VideoPage() {
    showCursor();
}

void VideoPage::build(QWidget* page) {
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    Panel32 = new QWidget(page);
    Panel32->setObjectName(QStringLiteral("Panel32"));
    Panel32->setAttribute(Qt::WA_StyledBackground);
    pageLayout->addWidget(Panel32);
    auto* panelLayout = new QVBoxLayout(Panel32);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    (void)panelLayout;

    // The strip floats over the bottom of the picture.
    W7Panel2 = new QWidget(Panel32);
    W7Panel2->setObjectName(QStringLiteral("W7Panel2"));
    W7Panel2->setAttribute(Qt::WA_StyledBackground);
    W7Panel2->setAutoFillBackground(true);
    W7Panel2->setFixedHeight(kStripHeight);
    W7Panel2->hide();
    auto* strip = new QVBoxLayout(W7Panel2);
    strip->setContentsMargins(1, 1, 1, 1);
    strip->setSpacing(1);
    W7Panel3 = new QWidget(W7Panel2);
    W7Panel3->setObjectName(QStringLiteral("W7Panel3"));
    W7Panel3->setFixedSize(403, 46);
    auto* row = new QHBoxLayout(W7Panel3);
    row->setContentsMargins(0, 0, 0, 0);
    Label114 = new QLabel(W7Panel3);
    Label114->setObjectName(QStringLiteral("Label114"));
    Label113 = new QLabel(W7Panel3);
    Label113->setObjectName(QStringLiteral("Label113"));
    Label113->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpeedButton08 = stripButton(W7Panel3, "SpeedButton08", PlayerGlyph::Play);
    SpeedButton09 = stripButton(W7Panel3, "SpeedButton09", PlayerGlyph::Pause);
    SpeedButton57 = stripButton(W7Panel3, "SpeedButton57", PlayerGlyph::List);
    SpeedButton57->setToolTip(itext(85));
    row->addWidget(Label114, 1);
    row->addWidget(SpeedButton08);
    row->addWidget(SpeedButton09);
    row->addWidget(SpeedButton57);
    row->addWidget(Label113, 1);
    strip->addWidget(W7Panel3, 0, Qt::AlignHCenter);
    ProgressBar4 = new PictureBar(W7Panel2);
    ProgressBar4->setObjectName(QStringLiteral("ProgressBar4"));
    ProgressBar4->setFixedHeight(13);
    ProgressBar4->setCursor(Qt::PointingHandCursor);
    ProgressBar4->setActiveColor(QColor(0xF0, 0xF0, 0xF0));
    ProgressBar4->setInactiveColor(QColor(0x3C, 0x3C, 0x3C));
    ProgressBar4->setMin(0);
    ProgressBar4->setMax(0);
    strip->addWidget(ProgressBar4);
    Panel32->installEventFilter(this);

    connect(SpeedButton08, &QAbstractButton::clicked, &core_, &PlayerCore::play);
    connect(SpeedButton09, &QAbstractButton::clicked, &core_, &PlayerCore::pause);
    connect(SpeedButton57, &QAbstractButton::clicked, fullScreen_, &FullScreen::leave);
    connect(ProgressBar4, &PictureBar::mousePressed, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::LeftButton)
            core_.beginSeekDrag();
    });
    connect(ProgressBar4, &PictureBar::mouseMoved, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
        if (core_.snapshot().dragging)
            ProgressBar4->setPosition(barValueAt(ProgressBar4, at.x()));
    });
    connect(ProgressBar4, &PictureBar::mouseReleased, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) {
        if (b != Qt::LeftButton || !core_.snapshot().dragging)
            return;
        core_.endSeekDrag();
        if (core_.snapshot().kind == ItemKind::Video)
            core_.seekMs(barValueAt(ProgressBar4, at.x()));
    });

    menuvid = new QMenu(page);
    menuvid->setObjectName(QStringLiteral("menuvid"));
    QAction* f7 = menuvid->addAction(itext(85));
    f7->setObjectName(QStringLiteral("f7"));
    connect(f7, &QAction::triggered, fullScreen_, &FullScreen::enter);
    audioMenu_ = menuvid->addMenu(itext(582));
    audioMenu_->setObjectName(QStringLiteral("menuvidAudio"));
    subtitleMenu_ = menuvid->addMenu(itext(583));
    subtitleMenu_->setObjectName(QStringLiteral("menuvidSubtitles"));
    connect(menuvid, &QMenu::aboutToShow, this, &VideoPage::fillTrackMenus);

    // Space and Escape act while the video fills the screen.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), f_.window ? static_cast<QWidget*>(f_.window) : page);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, fullScreen_, &FullScreen::leave);
    space_ = new QShortcut(QKeySequence(Qt::Key_Space), f_.window ? static_cast<QWidget*>(f_.window) : page);
    space_->setEnabled(false);
    connect(space_, &QShortcut::activated, this, [this] {
        if (onVideoPage())
            core_.togglePlayPause();
    });
}

void VideoPage::ensureView() {
    if (view_ || !openGlAvailable())
        return;
    view_ = new MpvView(video_, Panel32);
    Panel32->layout()->addWidget(view_);
    connect(view_, &MpvView::clicked, this, &VideoPage::viewClicked);
    connect(view_, &MpvView::doubleClicked, this, &VideoPage::viewDoubleClicked);
    placeStrip();
}

void VideoPage::dropView() {
    delete view_.data();
}

void VideoPage::fillTrackMenus() {
    audioMenu_->clear();
    subtitleMenu_->clear();
    const QList<VideoTrack> tracks = video_ ? video_->tracks() : QList<VideoTrack>();
    const auto add = [this](QMenu* menu, const QString& type, qint64 id, const QString& title, bool selected) {
        QAction* a = menu->addAction(title);
        a->setCheckable(true);
        a->setChecked(selected);
        connect(a, &QAction::triggered, this, [this, type, id] {
            if (video_)
                video_->selectTrack(type, id);
        });
    };
    bool subtitleOn = false;
    for (const VideoTrack& t : tracks) {
        add(t.type == u"sub" ? subtitleMenu_ : audioMenu_, t.type, t.id, t.title, t.selected);
        subtitleOn |= t.type == u"sub" && t.selected;
    }
    if (!subtitleMenu_->isEmpty())
        add(subtitleMenu_, QStringLiteral("sub"), 0, itext(584), !subtitleOn);
    audioMenu_->setEnabled(audioMenu_->actions().size() > 1);
    subtitleMenu_->setEnabled(!subtitleMenu_->isEmpty());
}

bool VideoPage::onVideoPage() const {
    return activeNotebookPage(f_.main) == names::mainPage::video;
}

void VideoPage::placeStrip() {
    W7Panel2->setGeometry(0, Panel32->height() - kStripHeight, Panel32->width(), kStripHeight);
    W7Panel2->raise();
}

bool VideoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel32 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeStrip();
    return QObject::eventFilter(watched, event);
}

void VideoPage::draw(const PlayerSnapshot& s, PlayerCore::Changes what) {
    using C = PlayerCore::Change;
    if (what & (C::State | C::Item)) {
        const bool playing = s.state == PlayState::Playing;
        SpeedButton08->setVisible(!playing);
        SpeedButton09->setVisible(playing);
    }
    if (what & (C::Position | C::Seeked | C::Item) && s.kind == ItemKind::Video) {
        if (!s.dragging) {
            if (ProgressBar4->Max() != int(s.lengthMs))
                ProgressBar4->setMax(int(s.lengthMs));
            if (ProgressBar4->Position() != int(s.positionMs))
                ProgressBar4->setPosition(int(s.positionMs));
        }
        Label114->setText(s.positionText);
        Label113->setText(s.lengthText);
    }
}

void VideoPage::itemStarted() {
    if (core_.snapshot().kind == ItemKind::Video) {
        showPlayingView();
        return;
    }
    // An audio item leaves the video page as the menu button would.
    if (onVideoPage()) {
        fullScreen_->leave();
        if (f_.leaveVideoPage)
            f_.leaveVideoPage();
    }
}

void VideoPage::showPlayingView() {
    if (!onVideoPage() && f_.rememberPage)
        f_.rememberPage(activeNotebookPage(f_.main), f_.headerTitle ? f_.headerTitle() : QString());
    showVideo();
}

void VideoPage::showVideo() {
    if (stopVisualisation_)
        stopVisualisation_();
    ensureView();
    selectNotebookPage(f_.main, names::mainPage::video);
    if (f_.closeSidePanel)
        f_.closeSidePanel();
}

void VideoPage::viewClicked() {
    if (f_.closeSidePanel)
        f_.closeSidePanel();
    if (!fullScreen_->active() || !onVideoPage())
        return;
    // A click keeps the strip and the cursor until the next click.
    if (timermouse_.isActive()) {
        timermouse_.stop();
        W7Panel2->show();
        placeStrip();
        showCursor();
    } else {
        timermouse_.start();
    }
}

void VideoPage::viewDoubleClicked() {
    if (f_.closeSidePanel)
        f_.closeSidePanel();
    if (fullScreen_->active())
        fullScreen_->leave();
    else
        fullScreen_->enter();
}

void VideoPage::mouseTick(QPoint at) {
    if (!onVideoPage()) {
        W7Panel2->show();
        placeStrip();
        showCursor();
        return;
    }
    if (fullScreen_->active()) {
        const bool resting = std::abs(at.x() - lastMouse_.x()) <= kRestPixels && std::abs(at.y() - lastMouse_.y()) <= kRestPixels;
        if (resting) {
            W7Panel2->hide();
            hideCursor();
        } else {
            W7Panel2->show();
            placeStrip();
            showCursor();
        }
    }
    lastMouse_ = at;
}

void VideoPage::hideCursor() {
    if (cursorHidden_)
        return;
    cursorHidden_ = true;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void VideoPage::showCursor() {
    if (!cursorHidden_)
        return;
    cursorHidden_ = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace korvex
