// UI thread only.
#include "pages/video/video_page.h"

#include "core/lang/interface_texts.h"
#include "pages/video/full_screen.h"
#include "pages/video/mpv_video.h"
#include "pages/video/mpv_view.h"
#include "player/player_icons.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "visual/picture_bar.h"

#include <QFileInfo>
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

// Height of the floating strip: placeStrip puts its top this many pixels above the picture area's
// bottom, so in a 720-pixel-high area the strip spans y 658 to 720.
constexpr int kStripHeight = 62;
constexpr int kRestPixels = 5;  // the mouse counts as resting within this many pixels

// Makes one flat 41×41 strip button whose 28-pixel glyph is tinted with the parent's ButtonText
// colour as it is when this is called; the colour is read only here.
QToolButton* stripButton(QWidget* parent, const char* name, PlayerGlyph glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(41, 41);
    b->setAutoRaise(true);
    b->setIconSize(QSize(28, 28));
    b->setIcon(playerIcon(glyph, parent->palette().color(QPalette::ButtonText), 28));
    return b;
}

// Maps a pixel x on the seek bar to a bar value by proportion, with x clamped into 0..width so a
// drag past either end gives 0 or Max. Example: width 400, Max 180000, x 100 gives 100 × 180000 /
// 400 = 45000. The width is floored at 1 so a zero-width bar never divides by zero.
int barValueAt(const PictureBar* bar, int x) {
    const int w = std::max(1, bar->width());
    return int(std::lround(double(std::clamp(x, 0, w)) * bar->Max() / w));
}

} // namespace

// The page is built before any signal is connected, because draw and the full-screen handlers use
// the strip, buttons and shortcuts that build creates.
VideoPage::VideoPage(VideoFrame frame, Navigator& nav, PlayerCore& core, MpvVideo* video,
                     FullScreen* fullScreen, QObject* parent)
    : QObject(parent), f_(std::move(frame)), nav_(nav), core_(core), video_(video),
      fullScreen_(fullScreen) {
    // The timer ticks once a second with the global cursor position; entering full screen starts
    // it, leaving stops it, and draw and viewClicked stop and restart it.
    mouseTimer_.setObjectName(QStringLiteral("Timermouse"));
    mouseTimer_.setInterval(1000);
    connect(&mouseTimer_, &QTimer::timeout, this, [this] { mouseTick(QCursor::pos()); });
    // Reuses the notebook's existing "video" page and adds an empty one only when the window has a
    // notebook without it.
    QWidget* page = notebookPage(f_.main, names::mainPage::video);
    if (!page && f_.main)
        page = addNotebookPage(f_.main, names::mainPage::video, new QWidget);
    build(page);

    connect(&core_, &PlayerCore::changed, this, &VideoPage::draw);
    connect(&core_, &PlayerCore::itemStarted, this, &VideoPage::itemStarted);
    // Full screen opens with the strip hidden and the resting-mouse timer armed; Space and Escape
    // are enabled only from here until leaving.
    connect(fullScreen_, &FullScreen::entered, this, [this] {
        strip_->hide();
        mouseTimer_.start();
        escape_->setEnabled(true);
        space_->setEnabled(true);
    });
    // Leaving undoes what entering did and gives the cursor back, so an application-wide blank
    // cursor is not left behind.
    connect(fullScreen_, &FullScreen::left, this, [this] {
        mouseTimer_.stop();
        strip_->hide();
        showCursor();
        escape_->setEnabled(false);
        space_->setEnabled(false);
    });
    // A right-click on the video page pops up `menuvid` at the point the navigator passes.
    nav_.setContextMenu(names::mainPage::video.toString(),
                        [this](const QPoint& at) { menu_->popup(at); });
    // One draw from the current snapshot sets the buttons before any change arrives; the times and
    // bar are drawn here only when the current item is a video.
    draw(core_.snapshot(), PlayerCore::Change::State | PlayerCore::Change::Position);
}

// The override cursor is application-wide, so a page that goes while the cursor is hidden gives it
// back here.
VideoPage::~VideoPage() {
    showCursor();
}

void VideoPage::build(QWidget* page) {
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pictureArea_ = new QWidget(page);
    pictureArea_->setObjectName(QStringLiteral("Panel32"));
    pictureArea_->setAttribute(Qt::WA_StyledBackground);
    pageLayout->addWidget(pictureArea_);
    auto* panelLayout = new QVBoxLayout(pictureArea_);
    // This layout is reached again through pictureArea_->layout() in ensureView, which adds the
    // view to it.
    panelLayout->setContentsMargins(0, 0, 0, 0);
    (void)panelLayout;

    // The strip floats over the bottom of the picture.
    strip_ = new QWidget(pictureArea_);
    strip_->setObjectName(QStringLiteral("W7Panel2"));
    strip_->setAttribute(Qt::WA_StyledBackground);
    strip_->setAutoFillBackground(true);
    // The strip is a child of the picture area but is in no layout, so placeStrip sets its
    // geometry by hand on every resize and show.
    strip_->setFixedHeight(kStripHeight);
    strip_->hide();
    auto* strip = new QVBoxLayout(strip_);
    strip->setContentsMargins(1, 1, 1, 1);
    strip->setSpacing(1);
    stripButtons_ = new QWidget(strip_);
    stripButtons_->setObjectName(QStringLiteral("W7Panel3"));
    // The button row has a fixed size and is centred in the strip (see the addWidget call below),
    // so the two time labels sit on either side of the buttons.
    stripButtons_->setFixedSize(403, 46);
    auto* row = new QHBoxLayout(stripButtons_);
    row->setContentsMargins(0, 0, 0, 0);
    positionLabel_ = new QLabel(stripButtons_);
    positionLabel_->setObjectName(QStringLiteral("Label114"));
    lengthLabel_ = new QLabel(stripButtons_);
    lengthLabel_->setObjectName(QStringLiteral("Label113"));
    lengthLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    playButton_ = stripButton(stripButtons_, "SpeedButton08", PlayerGlyph::Play);
    pauseButton_ = stripButton(stripButtons_, "SpeedButton09", PlayerGlyph::Pause);
    leaveFullScreenButton_ = stripButton(stripButtons_, "SpeedButton57", PlayerGlyph::List);
    leaveFullScreenButton_->setToolTip(itext(85));
    // Stretch 1 on both labels shares the spare width between them; the position is on the left
    // and the right-aligned length is on the right.
    row->addWidget(positionLabel_, 1);
    row->addWidget(playButton_);
    row->addWidget(pauseButton_);
    row->addWidget(leaveFullScreenButton_);
    row->addWidget(lengthLabel_, 1);
    strip->addWidget(stripButtons_, 0, Qt::AlignHCenter);
    // Bar values are milliseconds; Max stays 0 until draw sets it from a video's length.
    seekBar_ = new PictureBar(strip_);
    seekBar_->setObjectName(QStringLiteral("ProgressBar4"));
    seekBar_->setFixedHeight(13);
    seekBar_->setCursor(Qt::PointingHandCursor);
    seekBar_->setActiveColor(QColor(0xF0, 0xF0, 0xF0));
    seekBar_->setInactiveColor(QColor(0x3C, 0x3C, 0x3C));
    seekBar_->setMin(0);
    seekBar_->setMax(0);
    strip->addWidget(seekBar_);
    // The filter keeps the strip on the picture area's bottom edge through resizes and shows.
    pictureArea_->installEventFilter(this);

    connect(playButton_, &QAbstractButton::clicked, &core_, &PlayerCore::play);
    connect(pauseButton_, &QAbstractButton::clicked, &core_, &PlayerCore::pause);
    connect(leaveFullScreenButton_, &QAbstractButton::clicked, fullScreen_, &FullScreen::leave);
    // A left press starts a drag in the core; while the snapshot says dragging, draw leaves the
    // bar alone and only the mouse moves it.
    connect(seekBar_, &PictureBar::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                if (b == Qt::LeftButton)
                    core_.beginSeekDrag();
            });
    connect(seekBar_, &PictureBar::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint at) {
                if (core_.snapshot().dragging)
                    seekBar_->setPosition(barValueAt(seekBar_, at.x()));
            });
    // The drag is ended before the seek, and the seek is made only for a video item; a release
    // with another button, or with no drag begun, does nothing. A release beyond either end seeks
    // to 0 or to the length, through barValueAt's clamp.
    connect(seekBar_, &PictureBar::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint at) {
                if (b != Qt::LeftButton || !core_.snapshot().dragging)
                    return;
                core_.endSeekDrag();
                if (core_.snapshot().kind == ItemKind::Video)
                    core_.seekMs(barValueAt(seekBar_, at.x()));
            });

    // The track submenus are rebuilt every time the menu is about to show, so they list the tracks
    // of the file playing then.
    menu_ = new QMenu(page);
    menu_->setObjectName(QStringLiteral("menuvid"));
    QAction* fullScreenAction = menu_->addAction(itext(85));
    fullScreenAction->setObjectName(QStringLiteral("f7"));
    connect(fullScreenAction, &QAction::triggered, fullScreen_, &FullScreen::enter);
    audioMenu_ = menu_->addMenu(itext(582));
    audioMenu_->setObjectName(QStringLiteral("menuvidAudio"));
    subtitleMenu_ = menu_->addMenu(itext(583));
    subtitleMenu_->setObjectName(QStringLiteral("menuvidSubtitles"));
    connect(menu_, &QMenu::aboutToShow, this, &VideoPage::fillTrackMenus);

    // Space and Escape act while the video fills the screen.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), f_.window ? static_cast<QWidget*>(f_.window) : page);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, fullScreen_, &FullScreen::leave);
    space_ = new QShortcut(QKeySequence(Qt::Key_Space), f_.window ? static_cast<QWidget*>(f_.window) : page);
    space_->setEnabled(false);
    // Space toggles play and pause only while the video page is the notebook's current page.
    connect(space_, &QShortcut::activated, this, [this] {
        if (onVideoPage())
            core_.togglePlayPause();
    });
}

// Makes the view once, on first need; view_ is a QPointer, so after dropView deletes it a later
// call makes a new one. Without OpenGL no view is made and the area stays empty. placeStrip raises
// the strip again because the view, added later, would otherwise cover it.
void VideoPage::ensureView() {
    if (view_ || !openGlAvailable())
        return;
    view_ = new MpvView(video_, pictureArea_);
    pictureArea_->layout()->addWidget(view_);
    connect(view_, &MpvView::clicked, this, &VideoPage::viewClicked);
    connect(view_, &MpvView::doubleClicked, this, &VideoPage::viewDoubleClicked);
    placeStrip();
}

// Deleting the null pointer is a no-op, so this may run before any view exists or twice.
void VideoPage::dropView() {
    delete view_.data();
}

// Example: tracks audio 1, audio 2 and sub 1 (selected) give two audio entries, and the subtitle
// entries sub 1 (checked) and an off entry with id 0 (unchecked). With a single audio track the
// audio menu is disabled; with no subtitle tracks no off entry is added and that menu is disabled.
// Each track whose type is not "sub" goes to the audio menu.
void VideoPage::fillTrackMenus() {
    audioMenu_->clear();
    subtitleMenu_->clear();
    const QList<VideoTrack> tracks = video_ ? video_->tracks() : QList<VideoTrack>();
    const auto add = [this](QMenu* menu, const QString& type, qint64 id, const QString& title, bool selected) {
        QAction* a = menu->addAction(title);
        a->setCheckable(true);
        a->setChecked(selected);
        // Type and id are captured by value so each action keeps its own track after the loop;
        // video_ is checked again when the action fires.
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

// The strip takes the full width and the bottom kStripHeight pixels of the picture area; raise
// keeps it above the view.
void VideoPage::placeStrip() {
    strip_->setGeometry(0, pictureArea_->height() - kStripHeight, pictureArea_->width(),
                        kStripHeight);
    strip_->raise();
}

bool VideoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pictureArea_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeStrip();
    return QObject::eventFilter(watched, event);
}

// A State or Item change shows exactly one of play and pause. Position changes update the bar and
// labels only for a video; during a drag the bar keeps the user's position while the time labels
// still follow the core. Max and position are set only when they differ.
void VideoPage::draw(const PlayerSnapshot& s, PlayerCore::Changes what) {
    using C = PlayerCore::Change;
    if (what & (C::State | C::Item)) {
        const bool playing = s.state == PlayState::Playing;
        playButton_->setVisible(!playing);
        pauseButton_->setVisible(playing);
        // In full screen a pause gives the strip and the cursor back and keeps them; playing
        // again lets the resting mouse hide them.
        if (fullScreen_->active() && onVideoPage()) {
            if (!playing) {
                mouseTimer_.stop();
                strip_->show();
                placeStrip();
                showCursor();
            } else if (!mouseTimer_.isActive()) {
                mouseTimer_.start();
            }
        }
    }
    if (what & (C::Position | C::Seeked | C::Item) && s.kind == ItemKind::Video) {
        if (!s.dragging) {
            if (seekBar_->Max() != int(s.lengthMs))
                seekBar_->setMax(int(s.lengthMs));
            if (seekBar_->Position() != int(s.positionMs))
                seekBar_->setPosition(int(s.positionMs));
        }
        positionLabel_->setText(s.positionText);
        lengthLabel_->setText(s.lengthText);
    }
}

// A video item always brings up the video page; an audio item leaves full screen and opens the
// main menu only when the video page is showing, and elsewhere changes nothing.
void VideoPage::itemStarted() {
    if (core_.snapshot().kind == ItemKind::Video) {
        showPlayingView();
        return;
    }
    // An audio item leaves the video page as the menu button would.
    if (onVideoPage()) {
        fullScreen_->leave();
        nav_.openMainMenu();
    }
}

// The page and title are remembered only when arriving from another page, so a second video
// started on the video page does not store the video page itself as the place to go back to.
void VideoPage::showPlayingView() {
    if (!onVideoPage())
        nav_.rememberPage(activeNotebookPage(f_.main), nav_.headerTitle());
    showVideo();
}

// The visualisation is stopped and the view made before the page is selected, so the view exists
// when the page shows. With no title the header shows the file's complete base name:
// "/films/holiday.part1.mkv" gives "holiday.part1".
void VideoPage::showVideo() {
    if (stopVisualisation_)
        stopVisualisation_();
    ensureView();
    selectNotebookPage(f_.main, names::mainPage::video);
    // The header names what plays, not the page the video was started from; leaving the page
    // gives the remembered title back.
    const PlayerSnapshot& s = core_.snapshot();
    if (s.kind == ItemKind::Video)
        nav_.setHeaderTitle(s.title.isEmpty() ? QFileInfo(s.currentItem).completeBaseName() : s.title);
    nav_.closeSidePanel();
}

// A running timer means the strip hides itself, so this click stops it and shows the strip and
// cursor; the next click restarts the timer, and a resting mouse hides them again at a later tick.
void VideoPage::viewClicked() {
    nav_.closeSidePanel();
    if (!fullScreen_->active() || !onVideoPage())
        return;
    // A click keeps the strip and the cursor until the next click.
    if (mouseTimer_.isActive()) {
        mouseTimer_.stop();
        strip_->show();
        placeStrip();
        showCursor();
    } else {
        mouseTimer_.start();
    }
}

void VideoPage::viewDoubleClicked() {
    nav_.closeSidePanel();
    if (fullScreen_->active())
        fullScreen_->leave();
    else
        fullScreen_->enter();
}

// Off the video page the strip and cursor come back and lastMouse_ is left as it was.
void VideoPage::mouseTick(QPoint at) {
    if (!onVideoPage()) {
        strip_->show();
        placeStrip();
        showCursor();
        return;
    }
    if (fullScreen_->active()) {
        // Resting means at most kRestPixels of movement on each axis since the previous tick a
        // second ago: from (100,100), (104,97) rests and hides, while (110,100) shows. Outside
        // full screen only lastMouse_ is updated.
        const bool resting = std::abs(at.x() - lastMouse_.x()) <= kRestPixels && std::abs(at.y() - lastMouse_.y()) <= kRestPixels;
        if (resting) {
            strip_->hide();
            hideCursor();
        } else {
            strip_->show();
            placeStrip();
            showCursor();
        }
    }
    lastMouse_ = at;
}

// cursorHidden_ keeps the override-cursor stack balanced: one set per hide and one restore per
// show, with repeated calls doing nothing.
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
