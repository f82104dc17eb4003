// UI thread only. Controls call the core; the core's change signal redraws what changed.
#include "player/play_control.h"

#include "core/lang/interface_texts.h"
#include "player/cover_art.h"
#include "player/volume_popup.h"
#include "ui/looks/palette_follow.h"
#include "visual/picture_bar.h"
#include "visual/player_bar_spectrum.h"
#include "visual/spectrum_vis.h"
#include "ui/plain_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// Skips null labels and writes only when the text differs, so redrawing an unchanged snapshot
// leaves the label as it is.
void setText(QLabel* l, const QString& text) {
    if (l && l->text() != text)
        l->setText(text);
}

// isHidden() equals `shown` exactly when the widget's state disagrees with the wanted one. For
// example, shown = true on a hidden widget gives true == true, so it is made visible. A matching
// state and a null widget are both left alone.
void setShown(QWidget* w, bool shown) {
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

// Runs `fn` on `w` with its signals blocked. Setting a control from the snapshot then does not
// fire its toggled or valueChanged handler, which would send the same value back to the core. The
// blocker releases at the end of this scope. Null widgets are skipped.
template <typename W, typename Fn>
void quietly(W* w, Fn fn) {
    if (!w)
        return;
    QSignalBlocker block(w);
    fn(w);
}

// The spectrum draws while audio plays. Paused it keeps its last frame; stopped, or while a
// video plays, it shows the bar's background. Either way its timer rests.
bool spectrumRuns(const PlayerSnapshot& s) {
    return s.state == PlayState::Playing && s.kind == ItemKind::Audio;
}

// Seek bars take positions from the pixel under the mouse: x × maximum / width, rounded.
int barValueAt(const PictureBar* bar, int x) {
    // max(1, width) keeps a bar that has not been laid out from dividing by zero. Clamping pins
    // drags past either end to 0 or Max. For example, width 200, Max 300000: x = 50 gives 50 ×
    // 300000 / 200 = 75000, x = -10 gives 0, and x = 250 gives 300000.
    const int w = std::max(1, bar->width());
    const int cx = std::clamp(x, 0, w);
    return static_cast<int>(std::lround(static_cast<double>(cx) * bar->Max() / w));
}

} // namespace

// c_ is a reference into p_.controls, so it is valid only because p_ is initialised first.
PlayControl::PlayControl(PlayerCore& core, Parts parts, QObject* parent)
    : QObject(parent), core_(core), p_(std::move(parts)), c_(p_.controls) {
    // changed reports only later changes; the first picture comes from the direct draws at the end
    // of this constructor.
    connect(&core_, &PlayerCore::changed, this, &PlayControl::draw);
    // Titles, artists and the status come from tags and stations: shown as characters.
    for (QLabel* l : {c_.titleLabel, c_.artistLabel, c_.statusLabel, c_.titleArtistLabel})
        if (l)
            l->setTextFormat(Qt::PlainText);
    connectControls();
    // A new look while something plays: the spectrum restarts in the new colours.
    // The bar outlives this object: the follower asks whether it is still there.
    followPalette(c_.playerBar, [self = QPointer<PlayControl>(this)](const QPalette&) {
        // The QPointer turns null once this object is destroyed, so the callback then does
        // nothing. Otherwise the spectrum restarts only while audio is actually playing.
        if (self && spectrumRuns(self->core_.snapshot()))
            self->startSpectrum();
    });
    // Everything once, as the core stands now (settings loaded, maybe a notice).
    const PlayerSnapshot& s = core_.snapshot();
    // The controls are already wired. drawModes sets them quietly, so this first draw does not
    // loop back into the core through crossfadeFromControls, setShuffle or setRepeat. Cover and
    // position are not drawn here; they wait for the core's first Item or Position change.
    drawModes(s);
    drawVolume(s);
    drawState(s);
    drawTitles(s);
}

// ---- wiring --------------------------------------------------------------------------------

void PlayControl::connectControls() {
    // Wires a button's click straight to a core command. Buttons that were not built are null and
    // skipped, and the bar and compact copies reach the same command.
    const auto on = [this](QAbstractButton* b, void (PlayerCore::*fn)()) {
        if (b)
            connect(b, &QAbstractButton::clicked, &core_, fn);
    };
    on(c_.playButton, &PlayerCore::play);
    on(c_.compactPlayButton, &PlayerCore::play);
    on(c_.pauseButton, &PlayerCore::pause);
    on(c_.compactPauseButton, &PlayerCore::pause);
    on(c_.stopButton, &PlayerCore::stop);
    // Previous and next go through this object, not the core, so the cover slide can be armed. The
    // bar's own buttons pass true and the compact ones false.
    const auto stepButton = [this](QAbstractButton* b, void (PlayControl::*fn)(bool),
                                   bool barCover) {
        if (b)
            connect(b, &QAbstractButton::clicked, this,
                    [this, fn, barCover] { (this->*fn)(barCover); });
    };
    stepButton(c_.previousButton, &PlayControl::previous, true);
    stepButton(c_.compactPreviousButton, &PlayControl::previous, false);
    stepButton(c_.nextButton, &PlayControl::next, true);
    stepButton(c_.compactNextButton, &PlayControl::next, false);

    // The crossfade button and the settings page's tick are one switch.
    if (c_.crossfadeButton)
        connect(c_.crossfadeButton, &QAbstractButton::toggled, this, [this] {
            quietly(c_.crossfadeBox,
                    [this](QCheckBox* box) { box->setChecked(c_.crossfadeButton->isChecked()); });
            crossfadeFromControls();
        });
    if (c_.crossfadeBox)
        connect(c_.crossfadeBox, &QCheckBox::toggled, this, [this] {
            quietly(c_.crossfadeButton,
                    [this](QToolButton* b) { b->setChecked(c_.crossfadeBox->isChecked()); });
            crossfadeFromControls();
        });
    // Any slider move or radio toggle re-sends the complete crossfade settings read from all
    // controls.
    for (QSlider* s : {c_.crossfadeLeadSlider, c_.crossfadeLengthSlider})
        if (s)
            connect(s, &QSlider::valueChanged, this, &PlayControl::crossfadeFromControls);
    for (QRadioButton* r : {c_.fadeOutFirstRadio, c_.overlapRadio})
        if (r)
            connect(r, &QRadioButton::toggled, this, &PlayControl::crossfadeFromControls);

    // The checked state goes straight to the core. drawModes writes these buttons quietly, so the
    // core's echo of the change does not come back here.
    for (QToolButton* b : {c_.shuffleButton, c_.compactShuffleButton})
        if (b)
            connect(b, &QAbstractButton::toggled, &core_, &PlayerCore::setShuffle);
    for (QToolButton* b : {c_.repeatButton, c_.compactRepeatButton})
        if (b)
            connect(b, &QAbstractButton::toggled, &core_, &PlayerCore::setRepeat);
    if (c_.volumeButton && p_.volume)
        connect(c_.volumeButton, &QAbstractButton::clicked, this,
                [this] { p_.volume->popupAt(QCursor::pos()); });
    // The pop-up counts in steps of ten: step 7 sets core volume 70. drawVolume converts back with
    // rounding.
    if (p_.volume)
        connect(p_.volume, &VolumePopup::volumeChanged, &core_, [this](int step) { core_.setVolume(step * 10); });

    // Press starts the core's drag, which stops drawPosition from moving the bars. Moves only
    // preview on the bar, and release ends the drag and seeks. Only the left button starts or ends
    // a drag.
    for (PictureBar* bar : {c_.seekBar, c_.compactSeekBar}) {
        if (!bar)
            continue;
        connect(bar, &PictureBar::mousePressed, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
            if (b == Qt::LeftButton)
                core_.beginSeekDrag();
        });
        connect(bar, &PictureBar::mouseMoved, this, [this, bar](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) {
            seekMoved(bar, pos);
        });
        connect(bar, &PictureBar::mouseReleased, this, [this, bar](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint pos) {
            if (b == Qt::LeftButton)
                seekReleased(bar, pos);
        });
    }
}

// Previous and next slide the cover: the old picture leaves towards where the new item comes
// from. The direction is set before the core acts and cleared after it, so only the item this
// command opens slides.
void PlayControl::step(int direction, bool barCover, void (PlayerCore::*command)()) {
    slideDirection_ = direction;
    slideBoth_ = barCover;
    (core_.*command)();
    // Cleared even when the command opened nothing, so a later, unrelated item change does not
    // slide.
    slideDirection_ = 0;
}

void PlayControl::previous(bool barCover) {
    step(1, barCover, &PlayerCore::previous);
}

void PlayControl::next(bool barCover) {
    step(-1, barCover, &PlayerCore::next);
}

void PlayControl::crossfadeFromControls() {
    // Starting from the core's current settings lets a control that was never built keep the
    // core's value. The box wins over the button when both exist, though they are kept equal
    // anyway. Only overlapRadio decides the kind: unchecked means FadeOutFirst.
    CrossfadeSettings c = core_.snapshot().crossfade;
    if (c_.crossfadeBox)
        c.on = c_.crossfadeBox->isChecked();
    else if (c_.crossfadeButton)
        c.on = c_.crossfadeButton->isChecked();
    if (c_.overlapRadio)
        c.kind =
            c_.overlapRadio->isChecked() ? CrossfadeKind::Overlap : CrossfadeKind::FadeOutFirst;
    if (c_.crossfadeLeadSlider)
        c.leadSeconds = c_.crossfadeLeadSlider->value();
    if (c_.crossfadeLengthSlider)
        c.lengthMs = c_.crossfadeLengthSlider->value();
    core_.setCrossfade(c);
}

// ---- seeking -------------------------------------------------------------------------------

void PlayControl::seekMoved(PictureBar* bar, QPoint pos) {
    // A move never tells the core; it only shows the preview on the bar. The player bar holds
    // still for a station, and moves outside a drag are ignored.
    const PlayerSnapshot& s = core_.snapshot();
    if (!s.dragging)
        return;
    if (bar == c_.seekBar && s.source == SourceKind::Station)
        return;
    bar->setPosition(barValueAt(bar, pos.x()));
}

void PlayControl::seekReleased(PictureBar* bar, QPoint pos) {
    // A release with no drag in progress does nothing. The snapshot is read again after
    // endSeekDrag, so `s` reflects the state once the drag is over. A video released on the
    // compact bar ends the drag without seeking.
    if (!core_.snapshot().dragging)
        return;
    core_.endSeekDrag();
    const PlayerSnapshot& s = core_.snapshot();
    // A station has no length to seek in; the compact bar seeks audio only.
    if (s.source == SourceKind::Station || (s.kind == ItemKind::Video && bar != c_.seekBar))
        return;
    // The value is in the bar's own units. For a video the bar's Max is lengthMs, so the value is
    // milliseconds; for audio the Max is `length`, the same units as `position`.
    const int value = barValueAt(bar, pos.x());
    bar->setPosition(value);
    if (s.kind == ItemKind::Video)
        core_.seekMs(value);  // a video's bar counts milliseconds
    else
        core_.seek(value);
}

// ---- drawing -------------------------------------------------------------------------------

void PlayControl::draw(const PlayerSnapshot& s, PlayerCore::Changes what) {
    using C = PlayerCore::Change;
    // Each part redraws only for the change bits it depends on. An Item change touches everything
    // except modes and volume.
    if (what & (C::State | C::Item))
        drawState(s);
    if (what & C::Item)
        drawItem(s);
    if (what & (C::Title | C::Item | C::Notice))
        drawTitles(s);
    if (what & (C::Position | C::Seeked | C::Item))
        drawPosition(s);
    if (what & C::Modes)
        drawModes(s);
    if (what & C::Volume)
        drawVolume(s);
}

void PlayControl::startSpectrum() {
    if (!p_.spectrum)
        return;
    // The look's colours: the player bar's background, bars in the seek bar's played colour.
    const QPalette look = c_.playerBar ? c_.playerBar->palette() : QPalette();
    // The played colour falls back to the player bar's Highlight when there is no seek bar, and
    // the background is the bar's Window colour.
    const QColor played = c_.seekBar ? c_.seekBar->palette().color(QPalette::Highlight)
                                     : look.color(QPalette::Highlight);
    followThemeColours(*p_.spectrum, played, look.color(QPalette::Window));
    // Lets drawState know there is a running spectrum to pause or stop later.
    spectrumStarted_ = true;
}

void PlayControl::drawState(const PlayerSnapshot& s) {
    const bool playing = s.state == PlayState::Playing;
    // The buttons always offer the command that is not in effect.
    setShown(c_.playButton, !playing);
    setShown(c_.pauseButton, playing);
    setShown(c_.compactPlayButton, !playing);
    setShown(c_.compactPauseButton, playing);
    if (spectrumRuns(s)) {
        // Restarts on entering Playing, which includes resuming from Paused, or when the serial
        // differs from the last one drawn while still playing.
        if (drawnState_ != PlayState::Playing || drawnSerial_ != s.serial)
            startSpectrum();
    } else if (p_.spectrum && spectrumStarted_) {
        // Paused audio keeps its frame and stays marked as started. Stopping clears the mark, so
        // StopDraw is not repeated on every later draw.
        if (s.state == PlayState::Paused && s.kind == ItemKind::Audio) {
            p_.spectrum->PauseDraw();
        } else {
            p_.spectrum->StopDraw();
            spectrumStarted_ = false;
        }
    }
    // Remembered on every draw, so the next call compares against this one.
    drawnState_ = s.state;
    drawnSerial_ = s.serial;
}

void PlayControl::drawItem(const PlayerSnapshot& s) {
    // A video sounds through the renderer at the player's own volume: the same slider serves.
    if (p_.volume)
        p_.volume->showAudioSlider(true);
    if (s.state != PlayState::Playing && s.coverFile.isEmpty() && p_.spectrum)
        p_.spectrum->StopDraw();
    if (s.state == PlayState::Playing)
        setShown(c_.spectrumStrip, true);
    // An empty coverFile hands a null QImage to showCover.
    const QImage cover = s.coverFile.isEmpty() ? QImage() : embeddedCover(s.coverFile);
    // exchange reads and clears the pending direction, so only the first Item change after a step
    // slides. The large cover slides whenever a direction is pending; the bar's cover slides only
    // when slideBoth_ is set. The old pixmap is taken before showCover replaces it.
    const int direction = std::exchange(slideDirection_, 0);
    for (QLabel* view : {c_.cover, c_.largeCover}) {
        if (!view)
            continue;
        const bool slides = direction != 0 && (slideBoth_ || view == c_.largeCover);
        const QPixmap before = slides ? view->pixmap() : QPixmap();
        showCover(view, cover);
        if (slides)
            slideCover(view, before, direction);
    }
}

void PlayControl::showOnlineCover(const QString& item, const QImage& cover) {
    const PlayerSnapshot& s = core_.snapshot();
    // Dropped when the image is null, when another item became current while the lookup ran, or
    // when the item has its own cover file.
    if (cover.isNull() || s.currentItem != item || !s.coverFile.isEmpty())
        return;
    for (QLabel* view : {c_.cover, c_.largeCover})
        if (view)
            showCover(view, cover);
}

void PlayControl::drawTitles(const PlayerSnapshot& s) {
    setText(c_.titleLabel, s.title);
    setText(c_.artistLabel, s.artist);
    setText(c_.statusLabel, s.status);
    if (c_.statusLabel && c_.statusLabel->toolTip() != plainTip(s.status))
        c_.statusLabel->setToolTip(plainTip(s.status));
    // Written even with an empty part: title "Song" and artist "" give "Song - ".
    setText(c_.titleArtistLabel, s.title + QStringLiteral(" - ") + s.artist);
    // An empty caption leaves the window title as it was.
    if (p_.window && !s.caption.isEmpty() && p_.window->windowTitle() != s.caption)
        p_.window->setWindowTitle(s.caption);
}

void PlayControl::drawPosition(const PlayerSnapshot& s) {
    if (s.kind == ItemKind::Video) {
        // A video's bar counts milliseconds; the compact bar belongs to audio.
        if (PictureBar* bar = c_.seekBar; bar && !s.dragging) {
            if (bar->Max() != int(s.lengthMs))
                bar->setMax(int(s.lengthMs));
            if (bar->Position() != int(s.positionMs))
                bar->setPosition(int(s.positionMs));
        }
        setText(c_.positionLabel, s.positionText);
        setText(c_.lengthLabel, s.lengthText);
        return;
    }
    // Items of any other kind leave the bars and labels unchanged.
    if (s.kind != ItemKind::Audio)
        return;
    if (!s.dragging) {
        for (PictureBar* bar : {c_.seekBar, c_.compactSeekBar}) {
            if (!bar)
                continue;
            // A station holds the player bar at 0 and leaves both bars' Max untouched; the compact
            // bar is not touched at all.
            if (s.source == SourceKind::Station) {
                if (bar == c_.seekBar && bar->Position() != 0)
                    bar->setPosition(0);
                continue;
            }
            if (bar->Max() != s.length)
                bar->setMax(s.length);
            if (bar->Position() != s.position)
                bar->setPosition(s.position);
        }
    }
    // The labels follow the core's position even during a drag, not the preview.
    setText(c_.positionLabel, s.positionText);
    setText(c_.lengthLabel, s.lengthText);
    setText(c_.compactPositionLabel, s.positionText);
    setText(c_.compactLengthLabel, s.lengthText);
}

void PlayControl::drawModes(const PlayerSnapshot& s) {
    const CrossfadeSettings& c = s.crossfade;
    quietly(c_.crossfadeBox, [&](QCheckBox* b) { b->setChecked(c.on); });
    quietly(c_.crossfadeButton, [&](QToolButton* b) { b->setChecked(c.on); });
    quietly(c_.crossfadeLeadSlider, [&](QSlider* b) { b->setValue(c.leadSeconds); });
    quietly(c_.crossfadeLengthSlider, [&](QSlider* b) { b->setValue(c.lengthMs); });
    quietly(c_.fadeOutFirstRadio,
            [&](QRadioButton* b) { b->setChecked(c.kind == CrossfadeKind::FadeOutFirst); });
    quietly(c_.overlapRadio,
            [&](QRadioButton* b) { b->setChecked(c.kind == CrossfadeKind::Overlap); });
    setText(c_.crossfadeLeadLabel, itext(88) + QString::number(c.leadSeconds) + itext(89));
    // The length shows in tenths of a second, by integer division: 2550 ms gives 25.
    setText(c_.crossfadeLengthLabel, itext(86) + QString::number(c.lengthMs / 100) + itext(87));
    setShown(c_.crossfadeOffPanel, !c.on);
    for (QToolButton* shuffle : {c_.shuffleButton, c_.compactShuffleButton})
        quietly(shuffle, [&](QToolButton* b) { b->setChecked(s.shuffle); });
    for (QToolButton* repeat : {c_.repeatButton, c_.compactRepeatButton})
        quietly(repeat, [&](QToolButton* b) { b->setChecked(s.repeat); });
}

void PlayControl::drawVolume(const PlayerSnapshot& s) {
    // Not quietly: the pop-up shows its value beside the slider. Its answer is the same step.
    if (p_.volume) {
        // Rounds to the nearest step of ten: 74 gives 7, and 75 gives 8.
        const int step = (s.volume + 5) / 10;
        if (p_.volume->volumeSlider->value() != step)
            p_.volume->volumeSlider->setValue(step);
    }
    quietly(c_.balanceSlider, [&](QSlider* b) {
        // Integer division truncates toward zero: -15 gives -1, and 15 gives 1.
        const int v = s.balance / 10;
        if (b->value() != v)
            b->setValue(v);
    });
}

} // namespace korvex
