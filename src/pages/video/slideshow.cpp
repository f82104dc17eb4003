// UI thread, except decodeShowPicture, which runs on the thread pool; its result comes back
// through a future watcher and is dropped when the show has moved on.
#include "pages/video/slideshow.h"

#include "core/lang/interface_texts.h"
#include "pages/video/log.h"
#include "player/cover_art.h"
#include "player/player_icons.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace korvex {
namespace {

// Length of each motion. A picture is replaced after 20 ticks of 300 ms (6 s), so the next picture
// starts while a motion is a little past half way.
constexpr int kMotionMs = 11000;   // `spnSeconds`
// The cursor counts as resting when it moved at most this many pixels on each axis since the
// previous 1.5 s check.
constexpr int kRestPixels = 5;

// A 41-pixel-high button of the bar, 41 pixels wide unless another width is given. The glyph takes
// the parent's button text colour at creation.
QToolButton* barButton(QWidget* parent, const char* name, PlayerGlyph glyph, int width = 41) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(width, 41);
    b->setAutoRaise(true);
    b->setIconSize(QSize(32, 32));
    b->setIcon(playerIcon(glyph, parent->palette().color(QPalette::ButtonText), 32));
    return b;
}

} // namespace

// Runs on the thread pool. Only pictures beyond the limit are shrunk, keeping their shape: on a
// 1920 × 1080 screen the limit is 3840 × 2160, so 6000 × 4000 is read as 3240 × 2160. When the
// reader cannot tell the size, the picture is read whole.
QImage decodeShowPicture(const QString& path, QSize screen) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The motion shows at most 80 % of a side enlarged to the screen: twice the screen is
    // all the detail it can use.
    const QSize limit = screen.isEmpty() ? QSize(4096, 4096) : screen * 2;
    if (size.isValid() && (size.width() > limit.width() || size.height() > limit.height()))
        reader.setScaledSize(size.scaled(limit, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcVideo) << "picture not shown:" << path << reader.errorString();
    return image;
}

// ---- the picture -----------------------------------------------------------------------------

PanZoomView::PanZoomView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImageEnView1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    clock_.start();
    now_ = [this] { return clock_.elapsed(); };
    pacer_ = new FramePacer(this);
    connect(pacer_, &FramePacer::frame, this, [this] {
        // The last frame lands on the end rectangle; then the picture rests there.
        if (now_() - startedAt_ >= duration_)
            pacer_->stop();
        // The update still runs on the stopping frame, so the last paint sees t of at least 1.
        update();
    });
}

void PanZoomView::showStill(const QImage& picture) {
    picture_ = picture;
    still_ = true;
    pacer_->stop();
    update();
}

void PanZoomView::runMotion(const QImage& picture, const PanZoomRects& rects, int ms) {
    picture_ = picture;
    rects_ = rects;
    still_ = false;
    // At least 1 ms, as paintEvent divides by the duration.
    duration_ = std::max(1, ms);
    startedAt_ = now_();
    pacer_->start();
    update();
}

void PanZoomView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, a 4000 × 3000 picture in a 1920 × 1080 view is drawn at 1440 × 1080, with 240
    // black pixels on each side.
    if (still_) {
        // Fitted: the whole picture, centred.
        QRect target(QPoint(), picture_.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        p.drawImage(target, picture_);
    } else {
        const double t = double(now_() - startedAt_) / duration_;
        QRectF source = panZoomAt(rects_, t, size());
        // The picture's scale follows the rectangle; parts beyond the picture stay black.
        const double scale = width() / source.width();
        // The scale is view width over source width, for example 1920 / 960 = 2. The translation
        // then puts the source's top-left corner at the view's origin, and heights follow because
        // panZoomAt keeps the view's aspect ratio.
        p.translate(-source.left() * scale, -source.top() * scale);
        p.scale(scale, scale);
        p.drawImage(QPointF(0, 0), picture_);
    }
    ++frames_;
}

void PanZoomView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

// ---- the window ------------------------------------------------------------------------------

Slideshow::Slideshow(PlayerCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), core_(core) {
    setObjectName(QStringLiteral("frmMain12"));
    setWindowTitle(QStringLiteral("PanZoom Test"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pictureView_ = new PanZoomView(this);
    layout->addWidget(pictureView_);

    // The bar floats over the top of the picture.
    bar_ = new QWidget(this);
    // The bar is not in the layout; resizeEvent places it across the top and raises it over the
    // picture.
    bar_->setObjectName(QStringLiteral("Panel1"));
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setAutoFillBackground(true);
    bar_->setFixedHeight(41);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    previousButton_ = barButton(bar_, "SpeedButton3", PlayerGlyph::Previous);
    playButton_ = barButton(bar_, "SpeedButton1", PlayerGlyph::Play);
    pauseButton_ = barButton(bar_, "SpeedButton2", PlayerGlyph::Pause);
    nextButton_ = barButton(bar_, "SpeedButton4", PlayerGlyph::Next);
    closeButton_ = barButton(bar_, "SpeedButton5", PlayerGlyph::Remove, 49);
    coverLabel_ = new QLabel(bar_);
    coverLabel_->setObjectName(QStringLiteral("Image1"));
    coverLabel_->setFixedSize(41, 41);
    coverLabel_->setScaledContents(true);
    auto* names = new QWidget(bar_);
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(0);
    artistLabel_ = new QLabel(names);
    artistLabel_->setObjectName(QStringLiteral("Label6"));
    titleLabel_ = new QLabel(names);
    titleLabel_->setObjectName(QStringLiteral("Label7"));
    artistLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont big = artistLabel_->font();
    big.setPixelSize(19);
    artistLabel_->setFont(big);
    QFont small = titleLabel_->font();
    small.setPixelSize(12);
    titleLabel_->setFont(small);
    column->addWidget(artistLabel_);
    column->addWidget(titleLabel_);
    for (QWidget* w : {static_cast<QWidget*>(previousButton_), static_cast<QWidget*>(playButton_),
                       static_cast<QWidget*>(pauseButton_), static_cast<QWidget*>(nextButton_),
                       static_cast<QWidget*>(coverLabel_)})
        row->addWidget(w);
    row->addWidget(names, 1);
    row->addWidget(closeButton_);

    connect(previousButton_, &QAbstractButton::clicked, &core_, &PlayerCore::previous);
    connect(nextButton_, &QAbstractButton::clicked, &core_, &PlayerCore::next);
    connect(playButton_, &QAbstractButton::clicked, &core_, &PlayerCore::play);
    connect(pauseButton_, &QAbstractButton::clicked, &core_, &PlayerCore::pause);
    connect(closeButton_, &QAbstractButton::clicked, this, &Slideshow::closeShow);
    // While the hide timer runs, a click stops it and brings back the bar and cursor. With the
    // timer stopped, a click restarts it, so both hide again once the mouse rests.
    connect(pictureView_, &PanZoomView::clicked, this, [this] {
        // A click keeps the bar and the cursor until the next click.
        if (mouseTimer_.isActive()) {
            mouseTimer_.stop();
            showCursor();
            bar_->show();
        } else {
            mouseTimer_.start();
        }
    });
    connect(&core_, &PlayerCore::changed, this, &Slideshow::draw);

    stepTimer_.setObjectName(QStringLiteral("Timer1"));
    stepTimer_.setInterval(300);
    connect(&stepTimer_, &QTimer::timeout, this, &Slideshow::stepTick);
    mouseTimer_.setObjectName(QStringLiteral("Timer2"));
    mouseTimer_.setInterval(1500);
    connect(&mouseTimer_, &QTimer::timeout, this, &Slideshow::mouseRule);
    // All three kinds of change are passed at once, so the buttons, names and cover match the
    // player before its first change signal.
    draw(core_.snapshot(), PlayerCore::Change::State | PlayerCore::Change::Title | PlayerCore::Change::Item);
}

Slideshow::~Slideshow() {
    // A hidden cursor is an application-wide override and would outlive the window without this
    // restore. Running decodes are waited for before the watchers, which are children of this
    // window, are destroyed.
    showCursor();
    for (QFutureWatcher<QImage>* w : std::as_const(decoding_))
        w->waitForFinished();
}

void Slideshow::draw(const PlayerSnapshot& s, PlayerCore::Changes what) {
    using C = PlayerCore::Change;
    // Play and pause swap: exactly one of them shows, and pause is the one shown while playing.
    if (what & (C::State | C::Item)) {
        const bool playing = s.state == PlayState::Playing;
        playButton_->setVisible(!playing);
        pauseButton_->setVisible(playing);
    }
    if (what & (C::Title | C::Item)) {
        // A station names itself in its title; a file by its artist over its title.
        const bool address = s.origin == ItemOrigin::Address;
        artistLabel_->setText(address ? s.title : s.artist);
        titleLabel_->setText(address ? QString() : s.title);
        titleLabel_->setVisible(!titleLabel_->text().isEmpty());
        // A file without an artist falls back to its title alone in the big label.
        if (artistLabel_->text().isEmpty()) {
            artistLabel_->setText(s.title);
            titleLabel_->hide();
        }
        // The cover is decoded only when its file changes or the label still has no picture. An
        // empty cover file clears the label and hides it.
        if (coverOf_ != s.coverFile || coverLabel_->pixmap().isNull()) {
            coverOf_ = s.coverFile;
            const QImage cover = s.coverFile.isEmpty() ? QImage() : embeddedCover(s.coverFile);
            coverLabel_->setPixmap(QPixmap::fromImage(cover));
            coverLabel_->setVisible(!cover.isNull());
        }
    }
}

void Slideshow::start(const QStringList& pictures) {
    list_ = pictures;
    if (list_.isEmpty())
        return;
    selected_ = 0;
    progress_ = 0;
    failedInARow_ = 0;
    bar_->show();
    show();
    // Placed once shown: a window not yet mapped may be put back where the system likes.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    raise();
    activateWindow();
    running_ = true;
    stepTimer_.start();
    mouseTimer_.start();
    // Only the first picture is shown still; every later one gets a motion.
    request(list_.at(0), true);
}

void Slideshow::closeShow() {
    running_ = false;
    stepTimer_.stop();
    mouseTimer_.stop();
    showCursor();
    hide();
}

void Slideshow::stepTick() {
    if (!running_)
        return;
    // Five is added per 300 ms tick, so the picture changes on the 20th tick, 6 s after the last
    // change.
    progress_ += 5;
    if (progress_ < 100)
        return;
    // From the last picture the index goes to -1, so the step below lands on the first.
    if (selected_ == list_.size() - 1)
        selected_ = -1;
    nextPicture();
    progress_ = 0;
}

void Slideshow::nextPicture() {
    if (list_.isEmpty())
        return;
    // Wraps around: in a list of 3, after index 2 comes index 0.
    selected_ = selected_ + 1 >= list_.size() ? 0 : selected_ + 1;
    request(list_.at(selected_), false);
}

void Slideshow::request(const QString& path, bool still) {
    // wanted_ names the one picture the show waits for; a decode that finishes for any other path
    // is only cached.
    wanted_ = path;
    wantedStill_ = still;
    if (decodedPictures_.contains(path)) {
        decoded(path);
        return;
    }
    // Already being decoded: its finish handler shows the picture, since wanted_ now matches.
    if (decoding_.contains(path))
        return;
    // The window size, which start sets to the screen's size, bounds the decode.
    const QSize screen = size();
    auto* watcher = new QFutureWatcher<QImage>(this);
    decoding_.insert(path, watcher);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, path, watcher] {
        decoding_.remove(path);
        decodedPictures_.insert(path, watcher->result());
        watcher->deleteLater();
        if (path == wanted_)
            decoded(path);
    });
    watcher->setFuture(QtConcurrent::run(decodeShowPicture, path, screen));
}

void Slideshow::decoded(const QString& path) {
    const QImage picture = decodedPictures_.value(path);
    wanted_.clear();
    if (picture.isNull()) {
        // An unsupported picture is named and passed over; a list of nothing but such
        // pictures waits for the next step instead of spinning.
        core_.showNotice(itext(585) + QStringLiteral(": ") + QFileInfo(path).fileName());
        decodedPictures_.remove(path);
        // Example with three unreadable pictures: the first two failures move on to the next
        // picture through the event loop. The third stops there, and the step timer tries again
        // later.
        if (running_ && ++failedInARow_ < list_.size())
            QTimer::singleShot(0, this, &Slideshow::nextPicture);
        return;
    }
    failedInARow_ = 0;
    if (wantedStill_) {
        pictureView_->showStill(picture);
    } else {
        // `btnViewEffect`: one of the first five effects, at random.
        const auto effect = PanZoomEffect(QRandomGenerator::global()->bounded(5));
        pictureView_->runMotion(picture, panZoomRects(effect, picture.size(), pictureView_->size()),
                                kMotionMs);
    }
    // Only the shown picture and the next one are kept decoded.
    const int next = list_.isEmpty() ? -1 : (selected_ + 1) % int(list_.size());
    for (auto it = decodedPictures_.begin(); it != decodedPictures_.end();) {
        if (it.key() != path && (next < 0 || it.key() != list_.at(next)))
            it = decodedPictures_.erase(it);
        else
            ++it;
    }
    // Starts decoding the next picture while this one shows, so the step can usually show it at
    // once.
    prefetch(next);
}

void Slideshow::prefetch(int index) {
    if (index < 0 || index >= list_.size())
        return;
    const QString path = list_.at(index);
    if (decodedPictures_.contains(path) || decoding_.contains(path))
        return;
    // request overwrites what the show waits for; restoring it keeps the prefetched picture from
    // being shown when its decode ends.
    const QString keepWanted = wanted_;
    const bool keepStill = wantedStill_;
    request(path, false);
    wanted_ = keepWanted;
    wantedStill_ = keepStill;
}

void Slideshow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeShow();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Slideshow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The floating bar stays across the full width and on top after every resize.
    bar_->setGeometry(0, 0, width(), bar_->height());
    bar_->raise();
}

void Slideshow::mouseRule() {
    if (!isVisible())
        return;
    const QPoint at = QCursor::pos();
    // While running, a resting mouse hides the bar and the cursor, and any larger move brings both
    // back. After the show ends, only the cursor is restored.
    if (running_) {
        const bool resting = std::abs(at.x() - lastMouse_.x()) <= kRestPixels && std::abs(at.y() - lastMouse_.y()) <= kRestPixels;
        bar_->setVisible(!resting);
        if (resting)
            hideCursor();
        else
            showCursor();
    } else {
        showCursor();
    }
    lastMouse_ = at;
}

void Slideshow::hideCursor() {
    // Override cursors form a stack; the flag pairs each set with exactly one restore.
    if (cursorHidden_)
        return;
    cursorHidden_ = true;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void Slideshow::showCursor() {
    if (!cursorHidden_)
        return;
    cursorHidden_ = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace korvex
