// UI thread only. Controls call the core; the core's change signal redraws what changed.
#include "player/play_control.h"

#include "core/lang/interface_texts.h"
#include "player/cover_art.h"
#include "player/volume_popup.h"
#include "ui/looks/palette_follow.h"
#include "visual/picture_bar.h"
#include "visual/player_bar_spectrum.h"
#include "visual/spectrum_vis.h"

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

void setText(QLabel* l, const QString& text) {
    if (l && l->text() != text)
        l->setText(text);
}

void setShown(QWidget* w, bool shown) {
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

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
    const int w = std::max(1, bar->width());
    const int cx = std::clamp(x, 0, w);
    return static_cast<int>(std::lround(static_cast<double>(cx) * bar->Max() / w));
}

} // namespace

PlayControl::PlayControl(PlayerCore& core, Parts parts, QObject* parent)
    : QObject(parent), core_(core), p_(std::move(parts)), c_(p_.controls) {
    connect(&core_, &PlayerCore::changed, this, &PlayControl::draw);
    connectControls();
    // A new look while something plays: the spectrum restarts in the new colours.
    // The bar outlives this object: the follower asks whether it is still there.
    followPalette(c_.Panel4, [self = QPointer<PlayControl>(this)](const QPalette&) {
        if (self && spectrumRuns(self->core_.snapshot()))
            self->startSpectrum();
    });
    // Everything once, as the core stands now (settings loaded, maybe a notice).
    const PlayerSnapshot& s = core_.snapshot();
    drawModes(s);
    drawVolume(s);
    drawState(s);
    drawTitles(s);
}

// ---- wiring --------------------------------------------------------------------------------

void PlayControl::connectControls() {
    const auto on = [this](QAbstractButton* b, void (PlayerCore::*fn)()) {
        if (b)
            connect(b, &QAbstractButton::clicked, &core_, fn);
    };
    on(c_.SpeedButton8, &PlayerCore::play);
    on(c_.SpeedButtonplay, &PlayerCore::play);
    on(c_.SpeedButton9, &PlayerCore::pause);
    on(c_.SpeedButtonpause, &PlayerCore::pause);
    on(c_.SpeedButton11, &PlayerCore::stop);
    on(c_.SpeedButton7, &PlayerCore::previous);
    on(c_.SpeedButton90, &PlayerCore::previous);
    on(c_.SpeedButton10, &PlayerCore::next);
    on(c_.SpeedButton59, &PlayerCore::next);

    // The crossfade button and the settings page's tick are one switch.
    if (c_.SpeedButtonfade)
        connect(c_.SpeedButtonfade, &QAbstractButton::toggled, this, [this] {
            quietly(c_.CheckBox1, [this](QCheckBox* box) { box->setChecked(c_.SpeedButtonfade->isChecked()); });
            crossfadeFromControls();
        });
    if (c_.CheckBox1)
        connect(c_.CheckBox1, &QCheckBox::toggled, this, [this] {
            quietly(c_.SpeedButtonfade, [this](QToolButton* b) { b->setChecked(c_.CheckBox1->isChecked()); });
            crossfadeFromControls();
        });
    for (QSlider* s : {c_.TrackBar13, c_.TrackBar14})
        if (s)
            connect(s, &QSlider::valueChanged, this, &PlayControl::crossfadeFromControls);
    for (QRadioButton* r : {c_.RadioButton1, c_.RadioButton2})
        if (r)
            connect(r, &QRadioButton::toggled, this, &PlayControl::crossfadeFromControls);

    for (QToolButton* b : {c_.SpeedButton13, c_.SpeedButton1011})
        if (b)
            connect(b, &QAbstractButton::toggled, &core_, &PlayerCore::setShuffle);
    for (QToolButton* b : {c_.SpeedButton23, c_.SpeedButton92})
        if (b)
            connect(b, &QAbstractButton::toggled, &core_, &PlayerCore::setRepeat);
    // Previous and next slide the cover: the old picture leaves towards where the new item
    // comes from (the compact buttons move the large cover only).
    // The direction is set before the core acts on the click and cleared after it, so only
    // the item this click opens slides.
    const auto slide = [this](QAbstractButton* b, int direction, bool bothViews) {
        if (!b)
            return;
        connect(b, &QAbstractButton::pressed, this, [this, direction, bothViews] {
            slideDirection_ = direction;
            slideBoth_ = bothViews;
        });
        connect(b, &QAbstractButton::clicked, this, [this] { slideDirection_ = 0; });
    };
    slide(c_.SpeedButton7, 1, true);
    slide(c_.SpeedButton10, -1, true);
    slide(c_.SpeedButton90, 1, false);
    slide(c_.SpeedButton59, -1, false);

    if (c_.SpeedButton36 && p_.volume)
        connect(c_.SpeedButton36, &QAbstractButton::clicked, this, [this] { p_.volume->popupAt(QCursor::pos()); });
    if (p_.volume)
        connect(p_.volume, &VolumePopup::volumeChanged, &core_, [this](int step) { core_.setVolume(step * 10); });

    for (PictureBar* bar : {c_.progressbar1, c_.PictureBar2}) {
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

void PlayControl::crossfadeFromControls() {
    CrossfadeSettings c = core_.snapshot().crossfade;
    if (c_.CheckBox1)
        c.on = c_.CheckBox1->isChecked();
    else if (c_.SpeedButtonfade)
        c.on = c_.SpeedButtonfade->isChecked();
    if (c_.RadioButton2)
        c.kind = c_.RadioButton2->isChecked() ? CrossfadeKind::Overlap : CrossfadeKind::FadeOutFirst;
    if (c_.TrackBar13)
        c.leadSeconds = c_.TrackBar13->value();
    if (c_.TrackBar14)
        c.lengthMs = c_.TrackBar14->value();
    core_.setCrossfade(c);
}

// ---- seeking -------------------------------------------------------------------------------

void PlayControl::seekMoved(PictureBar* bar, QPoint pos) {
    const PlayerSnapshot& s = core_.snapshot();
    if (!s.dragging)
        return;
    if (bar == c_.progressbar1 && s.source == SourceKind::Station)
        return;
    bar->setPosition(barValueAt(bar, pos.x()));
}

void PlayControl::seekReleased(PictureBar* bar, QPoint pos) {
    if (!core_.snapshot().dragging)
        return;
    core_.endSeekDrag();
    const PlayerSnapshot& s = core_.snapshot();
    // A station has no length to seek in; the compact bar seeks audio only.
    if (s.source == SourceKind::Station || (s.kind == ItemKind::Video && bar != c_.progressbar1))
        return;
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
    if (!p_.sp)
        return;
    // The look's colours: the player bar's background, bars in the seek bar's played colour.
    const QPalette look = c_.Panel4 ? c_.Panel4->palette() : QPalette();
    const QColor played = c_.progressbar1 ? c_.progressbar1->palette().color(QPalette::Highlight)
                                          : look.color(QPalette::Highlight);
    followThemeColours(*p_.sp, played, look.color(QPalette::Window));
    spectrumStarted_ = true;
}

void PlayControl::drawState(const PlayerSnapshot& s) {
    const bool playing = s.state == PlayState::Playing;
    // The buttons always offer the command that is not in effect.
    setShown(c_.SpeedButton8, !playing);
    setShown(c_.SpeedButton9, playing);
    setShown(c_.SpeedButtonplay, !playing);
    setShown(c_.SpeedButtonpause, playing);
    if (spectrumRuns(s)) {
        if (drawnState_ != PlayState::Playing || drawnSerial_ != s.serial)
            startSpectrum();
    } else if (p_.sp && spectrumStarted_) {
        if (s.state == PlayState::Paused && s.kind == ItemKind::Audio) {
            p_.sp->PauseDraw();
        } else {
            p_.sp->StopDraw();
            spectrumStarted_ = false;
        }
    }
    drawnState_ = s.state;
    drawnSerial_ = s.serial;
}

void PlayControl::drawItem(const PlayerSnapshot& s) {
    // A video sounds through the renderer at the player's own volume: the same slider serves.
    if (p_.volume)
        p_.volume->showAudioSlider(true);
    if (s.state != PlayState::Playing && s.coverFile.isEmpty() && p_.sp)
        p_.sp->StopDraw();
    if (s.state == PlayState::Playing)
        setShown(c_.Panel39, true);
    const QImage cover = s.coverFile.isEmpty() ? QImage() : embeddedCover(s.coverFile);
    const int direction = std::exchange(slideDirection_, 0);
    for (QLabel* view : {c_.ImageEnView3, c_.ImageEnView6}) {
        if (!view)
            continue;
        const bool slides = direction != 0 && (slideBoth_ || view == c_.ImageEnView6);
        const QPixmap before = slides ? view->pixmap() : QPixmap();
        showCover(view, cover);
        if (slides)
            slideCover(view, before, direction);
    }
}

void PlayControl::drawTitles(const PlayerSnapshot& s) {
    setText(c_.Label54, s.title);
    setText(c_.Label55, s.artist);
    setText(c_.Label71, s.status);
    if (c_.Label71 && c_.Label71->toolTip() != s.status)
        c_.Label71->setToolTip(s.status);
    setText(c_.Label82, s.title + QStringLiteral(" - ") + s.artist);
    if (p_.window && !s.caption.isEmpty() && p_.window->windowTitle() != s.caption)
        p_.window->setWindowTitle(s.caption);
}

void PlayControl::drawPosition(const PlayerSnapshot& s) {
    if (s.kind == ItemKind::Video) {
        // A video's bar counts milliseconds; the compact bar belongs to audio.
        if (PictureBar* bar = c_.progressbar1; bar && !s.dragging) {
            if (bar->Max() != int(s.lengthMs))
                bar->setMax(int(s.lengthMs));
            if (bar->Position() != int(s.positionMs))
                bar->setPosition(int(s.positionMs));
        }
        setText(c_.Label10, s.positionText);
        setText(c_.Label11, s.lengthText);
        return;
    }
    if (s.kind != ItemKind::Audio)
        return;
    if (!s.dragging) {
        for (PictureBar* bar : {c_.progressbar1, c_.PictureBar2}) {
            if (!bar)
                continue;
            if (s.source == SourceKind::Station) {
                if (bar == c_.progressbar1 && bar->Position() != 0)
                    bar->setPosition(0);
                continue;
            }
            if (bar->Max() != s.length)
                bar->setMax(s.length);
            if (bar->Position() != s.position)
                bar->setPosition(s.position);
        }
    }
    setText(c_.Label10, s.positionText);
    setText(c_.Label11, s.lengthText);
    setText(c_.Label817, s.positionText);
    setText(c_.Label84, s.lengthText);
}

void PlayControl::drawModes(const PlayerSnapshot& s) {
    const CrossfadeSettings& c = s.crossfade;
    quietly(c_.CheckBox1, [&](QCheckBox* b) { b->setChecked(c.on); });
    quietly(c_.SpeedButtonfade, [&](QToolButton* b) { b->setChecked(c.on); });
    quietly(c_.TrackBar13, [&](QSlider* b) { b->setValue(c.leadSeconds); });
    quietly(c_.TrackBar14, [&](QSlider* b) { b->setValue(c.lengthMs); });
    quietly(c_.RadioButton1, [&](QRadioButton* b) { b->setChecked(c.kind == CrossfadeKind::FadeOutFirst); });
    quietly(c_.RadioButton2, [&](QRadioButton* b) { b->setChecked(c.kind == CrossfadeKind::Overlap); });
    setText(c_.Label27, itext(88) + QString::number(c.leadSeconds) + itext(89));
    setText(c_.Label28, itext(86) + QString::number(c.lengthMs / 100) + itext(87));
    setShown(c_.Panel37, !c.on);
    for (QToolButton* shuffle : {c_.SpeedButton13, c_.SpeedButton1011})
        quietly(shuffle, [&](QToolButton* b) { b->setChecked(s.shuffle); });
    for (QToolButton* repeat : {c_.SpeedButton23, c_.SpeedButton92})
        quietly(repeat, [&](QToolButton* b) { b->setChecked(s.repeat); });
}

void PlayControl::drawVolume(const PlayerSnapshot& s) {
    // Not quietly: the pop-up shows its value beside the slider. Its answer is the same step.
    if (p_.volume) {
        const int step = (s.volume + 5) / 10;
        if (p_.volume->TrackBar1->value() != step)
            p_.volume->TrackBar1->setValue(step);
    }
    quietly(c_.TrackBar2, [&](QSlider* b) {
        const int v = s.balance / 10;
        if (b->value() != v)
            b->setValue(v);
    });
}

} // namespace korvex
