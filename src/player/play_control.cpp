// UI thread only. The player's OnEndPlay and OnTitleChange come queued from the audio
// layer's notification thread, already filtered to the item that is open.
#include "player/play_control.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "engine/bass_simple_fx.h"
#include "engine/equalizer/t_bass_eqalizer.h"
#include "library/bass_simple_tag.h"
#include "player/cover_art.h"
#include "player/record_rules.h"
#include "player/volume_popup.h"
#include "playlists/now_playing.h"
#include "visual/picture_bar.h"
#include "visual/player_bar_spectrum.h"
#include "visual/spectrum_vis.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

const QString kProductCaption = QStringLiteral("Velmoran Media Player");

void setText(QLabel* l, const QString& text) {
    if (l && l->text() != text)
        l->setText(text);
}

void setShown(QWidget* w, bool shown) {
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

QString labelText(const QLabel* l) { return l ? l->text() : QString(); }

bool down(const QAbstractButton* b) { return b && b->isChecked(); }

// Seek bars take positions from the pixel under the mouse: x × maximum / width, rounded.
int barValueAt(const TPictureBar* bar, int x) {
    const int w = std::max(1, bar->width());
    const int cx = std::clamp(x, 0, w);
    return static_cast<int>(std::lround(static_cast<double>(cx) * bar->Max() / w));
}

} // namespace

PlayControl::PlayControl(Parts parts, QObject* parent) : QObject(parent), p_(std::move(parts)), c_(p_.controls) {
    timermain_.setObjectName(QStringLiteral("Timermain"));
    timermain_.setInterval(1000);
    timerstatus_.setObjectName(QStringLiteral("Timerstatus"));
    timerstatus_.setInterval(100);
    connect(&timermain_, &QTimer::timeout, this, &PlayControl::TimermainTimer);
    connect(&timerstatus_, &QTimer::timeout, this, &PlayControl::TimerstatusTimer);
    loadSettings();
    connectControls();
    timermain_.start();
}

// ---- settings ------------------------------------------------------------------------------

void PlayControl::loadSettings() {
    if (!p_.settings)
        return;
    const PositionalList& par = p_.settings->parmetr;
    bool ok = false;
    const int step = par.value(Setting::VolumeStep).toInt(&ok);
    if (p_.volume) {
        QSignalBlocker block(p_.volume->TrackBar1);
        p_.volume->TrackBar1->setValue(ok ? std::clamp(step, 0, 10) : 10);
    }
    if (p_.player && p_.volume)
        p_.player->SetVolume(p_.volume->TrackBar1->value() * 10);
    const auto intLine = [&](int line, int fallback) {
        bool good = false;
        const int v = par.value(line).toInt(&good);
        return good ? v : fallback;
    };
    if (c_.TrackBar14) {
        QSignalBlocker block(c_.TrackBar14);
        c_.TrackBar14->setValue(std::clamp(intLine(Setting::CrossfadeLength, 1000), 0, 3000));
    }
    if (c_.TrackBar13) {
        QSignalBlocker block(c_.TrackBar13);
        c_.TrackBar13->setValue(std::clamp(intLine(Setting::CrossfadeLead, 5), 0, 50));
    }
    const bool overlap = par.value(Setting::CrossfadeKind) == u"1";
    if (c_.RadioButton1 && c_.RadioButton2) {
        c_.RadioButton1->setChecked(!overlap);
        c_.RadioButton2->setChecked(overlap);
    }
    const bool on = par.flag(Setting::CrossfadeOn);
    if (c_.CheckBox1) {
        QSignalBlocker block(c_.CheckBox1);
        c_.CheckBox1->setChecked(on);
    }
    if (c_.SpeedButtonfade) {
        QSignalBlocker block(c_.SpeedButtonfade);
        c_.SpeedButtonfade->setChecked(on);
    }
}

void PlayControl::collectSettings() {
    if (!p_.settings)
        return;
    PositionalList& par = p_.settings->parmetr;
    if (p_.volume)
        par.setValue(Setting::VolumeStep, QString::number(p_.volume->TrackBar1->value()));
    if (c_.TrackBar14)
        par.setValue(Setting::CrossfadeLength, QString::number(c_.TrackBar14->value()));
    if (c_.TrackBar13)
        par.setValue(Setting::CrossfadeLead, QString::number(c_.TrackBar13->value()));
    if (c_.RadioButton2)
        par.setValue(Setting::CrossfadeKind, c_.RadioButton2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (c_.CheckBox1)
        par.setValue(Setting::CrossfadeOn, c_.CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- wiring --------------------------------------------------------------------------------

void PlayControl::connectControls() {
    const auto on = [this](QAbstractButton* b, void (PlayControl::*fn)()) {
        if (b)
            connect(b, &QAbstractButton::clicked, this, fn);
    };
    on(c_.SpeedButton8, &PlayControl::SpeedButton8Click);
    on(c_.SpeedButton9, &PlayControl::SpeedButton9Click);
    on(c_.SpeedButton11, &PlayControl::SpeedButton11Click);
    on(c_.SpeedButton7, &PlayControl::previousClick);
    on(c_.SpeedButton10, &PlayControl::nextClick);
    on(c_.SpeedButton90, &PlayControl::previousClick);
    on(c_.SpeedButton59, &PlayControl::nextClick);
    // The compact copies perform the big buttons' commands.
    if (c_.SpeedButtonplay && c_.SpeedButton8)
        connect(c_.SpeedButtonplay, &QAbstractButton::clicked, c_.SpeedButton8, &QAbstractButton::click);
    if (c_.SpeedButtonpause && c_.SpeedButton9)
        connect(c_.SpeedButtonpause, &QAbstractButton::clicked, c_.SpeedButton9, &QAbstractButton::click);

    if (c_.SpeedButtonfade)
        connect(c_.SpeedButtonfade, &QAbstractButton::toggled, this, &PlayControl::fadeToggled);
    if (c_.CheckBox1)
        connect(c_.CheckBox1, &QCheckBox::toggled, this, [this](bool ticked) {
            if (!crossfadeReady_)
                return;
            if (c_.SpeedButtonfade && c_.SpeedButtonfade->isChecked() != ticked) {
                c_.SpeedButtonfade->setChecked(ticked); // runs the switch once, through the button
                return;
            }
            crossfadeSwitch(ticked);
        });
    for (QSlider* s : {c_.TrackBar13, c_.TrackBar14})
        if (s)
            connect(s, &QSlider::valueChanged, this, [this] { collectSettings(); });
    for (QRadioButton* r : {c_.RadioButton1, c_.RadioButton2})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this] { collectSettings(); });

    if (NowPlayingList* np = p_.nowPlaying) {
        if (c_.SpeedButton13) {
            c_.SpeedButton13->setChecked(np->shuffle());
            connect(c_.SpeedButton13, &QAbstractButton::toggled, np, [np, this](bool isDown) {
                np->setShuffle(isDown);
                if (isDown && c_.SpeedButton23)
                    c_.SpeedButton23->setChecked(false);
            });
        }
        if (c_.SpeedButton23) {
            c_.SpeedButton23->setChecked(np->repeat());
            connect(c_.SpeedButton23, &QAbstractButton::toggled, np, [np, this](bool isDown) {
                np->setRepeat(isDown);
                if (isDown && c_.SpeedButton13)
                    c_.SpeedButton13->setChecked(false);
            });
        }
        connect(np, &NowPlayingList::playRequested, this, [this](int, const QString& path) {
            const VkMarkers m = vkMarkersForPath(path);
            if (m.first)
                s_.Label68 = *m.first;
            if (m.second)
                s_.Label132 = *m.second;
            OpenStream(path);
        });
        connect(np, &NowPlayingList::stopRequested, this, [this] {
            if (c_.SpeedButton11)
                c_.SpeedButton11->click();
            else
                SpeedButton11Click();
        });
    }

    if (c_.SpeedButton36 && p_.volume)
        connect(c_.SpeedButton36, &QAbstractButton::clicked, this, [this] { p_.volume->popupAt(QCursor::pos()); });
    if (p_.volume)
        connect(p_.volume, &TForm5::volumeChanged, this, &PlayControl::volumeStep);
    if (c_.TrackBar2)
        connect(c_.TrackBar2, &QSlider::valueChanged, this, &PlayControl::balanceChanged);

    for (TPictureBar* bar : {c_.progressbar1, c_.PictureBar2}) {
        if (!bar)
            continue;
        connect(bar, &TPictureBar::mousePressed, this, [this, bar](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
            if (b == Qt::LeftButton)
                seekPressed(bar);
        });
        connect(bar, &TPictureBar::mouseMoved, this, [this, bar](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) {
            seekMoved(bar, pos);
        });
        connect(bar, &TPictureBar::mouseReleased, this, [this, bar](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint pos) {
            if (b == Qt::LeftButton)
                seekReleased(bar, pos);
        });
    }

    if (p_.player) {
        connect(p_.player, &TBassSimple::OnEndPlay, this, [this](quint64) { onEndPlay(); });
        connect(p_.player, &TBassSimple::OnTitleChange, this, [this](quint64) { bassTitleChange(); });
    }
}

// ---- displays ------------------------------------------------------------------------------

void PlayControl::setCaption(const QString& text) {
    if (p_.window && p_.window->windowTitle() != text)
        p_.window->setWindowTitle(text);
}
void PlayControl::setTitle(const QString& text) {
    if (c_.Label54 && c_.Label54->text() != text) {
        c_.Label54->setText(text);
        Q_EMIT titleChanged();
    }
}

void PlayControl::setArtist(const QString& text) {
    if (c_.Label55 && c_.Label55->text() != text) {
        c_.Label55->setText(text);
        Q_EMIT titleChanged();
    }
}
void PlayControl::setStatus(const QString& text) { setText(c_.Label71, text); }

void PlayControl::setPlayState(const QString& state) {
    if (s_.PlayState == state)
        return;
    s_.PlayState = state;
    Q_EMIT playStateChanged(state);
}

void PlayControl::showPlaying(bool playing) {
    setShown(c_.SpeedButton8, !playing);
    setShown(c_.SpeedButton9, playing);
    setShown(c_.SpeedButtonplay, !playing);
    setShown(c_.SpeedButtonpause, playing);
}

void PlayControl::startSpectrum() {
    if (!p_.sp)
        return;
    const QColor bar = c_.Panel4 ? c_.Panel4->palette().color(QPalette::Window) : QColor(0x1b, 0x1f, 0x27);
    restartSpectrum(*p_.sp, bar);
}

void PlayControl::resetCover() {
    for (QLabel* view : {c_.ImageEnView3, c_.ImageEnView6})
        if (view)
            showCover(view, QImage());
}

// ---- OpenStream ----------------------------------------------------------------------------

bool PlayControl::OpenStream(const QString& StreamName) {
    s_.CurrentItem = StreamName;
    // Case-sensitive, anywhere in the name: a folder called "http" takes the address road too.
    if (StreamName.contains(QLatin1String("http")) || StreamName.contains(QLatin1String("mms"))) {
        addressRoad(StreamName);
    } else {
        const QString suffix = QFileInfo(StreamName).suffix();
        if (suffix != u"mp4" && suffix != u"MP4")
            localRoad(StreamName);
        if (p_.fileTypes.videoCheckFileExt(StreamName))
            videoRefused(StreamName);
    }
    Q_EMIT itemStarted(StreamName);
    return false;
}

void PlayControl::prepareAudio() {
    if (p_.volume) {
        p_.volume->showAudioSlider(true);
        p_.volume->TrackBar3->setValue(255);
    }
    if (p_.player) {
        if (p_.volume)
            p_.player->SetVolume(p_.volume->TrackBar1->value() * 10);
    }
    if (p_.equalizer && c_.TrackBar2)
        p_.equalizer->SetBalance(c_.TrackBar2->value() * 10);
    s_.PlayerKind = QStringLiteral("m");
}

void PlayControl::crossfadePrepare() {
    if (down(c_.SpeedButtonfade) && c_.CheckBox1 && !c_.CheckBox1->isChecked()) {
        QSignalBlocker block(c_.CheckBox1);
        c_.CheckBox1->setChecked(true);
    }
    if (c_.CheckBox1 && c_.CheckBox1->isChecked()) {
        TBassSimple::EndSyncOn = false;
        TBassSimple::FadeTime = c_.TrackBar14 ? c_.TrackBar14->value() : 0;
        if (c_.RadioButton2 && c_.RadioButton2->isChecked()) {
            p_.player->perehod2();
        } else {
            p_.player->perehod();
            p_.player->PlayStream();
        }
    } else {
        TBassSimple::EndSyncOn = true;
    }
}

void PlayControl::localRoad(const QString& name) {
    if (p_.record && p_.fileTypes.BassCheckFileExt(name))
        p_.record->endRecording();
    prepareAudio();
    s_.ItemOrigin = QStringLiteral("n");
    s_.VkItemFlag = false;
    if (p_.record)
        p_.record->endRecording();
    s_.SourceKind = QStringLiteral("m");
    s_.CurrentItem = name;
    crossfadePrepare();
    p_.player->Play(name);
    setShown(c_.Panel39, true);
    showPlaying(true);

    TBassTag tags;
    const bool tagged = tags.LoadFile(name);
    const QString title = tagged ? tags.tag.Title.trimmed() : QString();
    const QString artist = tagged ? tags.tag.Artist.trimmed() : QString();
    s_.Label74 = title;
    s_.Label75 = artist;
    setPlayState(QStringLiteral("play"));

    if (!QFileInfo::exists(name)) {
        if (c_.SpeedButton11)
            c_.SpeedButton11->click();
        else
            SpeedButton11Click();
        return;
    }
    startSpectrum();
    const QImage cover = embeddedCover(name);
    for (QLabel* view : {c_.ImageEnView3, c_.ImageEnView6})
        if (view)
            showCover(view, cover);

    const QString fileName = QFileInfo(name).fileName();
    if (!title.isEmpty()) {
        setTitle(title);
        setCaption(title + QStringLiteral(" - ") + artist + QStringLiteral("- ") + kProductCaption);
    } else {
        setTitle(fileName);
        setCaption(fileName + QStringLiteral("- ") + kProductCaption);
    }
    setArtist(artist);
    setStatus(labelText(c_.Label54));
}

void PlayControl::addressRoad(const QString& name) {
    prepareAudio();
    s_.ItemOrigin = QStringLiteral("r");
    const bool station = s_.Label68 == u"0";
    if (station) {
        s_.SourceKind = QStringLiteral("r");
        if (c_.progressbar1)
            c_.progressbar1->setPosition(0);
        s_.VkItemFlag = false;
        // The previous item's title means nothing for the new station: show the address
        // until the station's own title arrives.
        setTitle(name);
        setCaption(name + QStringLiteral(" - ") + kProductCaption);
        setStatus(name);
        setArtist(itext(255));
        resetCover();
        if (p_.record)
            p_.record->endRecording();
    } else {
        s_.VkItemFlag = true;
        s_.SourceKind = QStringLiteral("m");
        resetCover();
        std::optional<VkTrack> track;
        if (s_.Label132 == u"1" && vkTrack)
            track = vkTrack(name);
        if (track) {
            setCaption(track->title + QStringLiteral(" - ") + track->artist + QStringLiteral(" - ") + kProductCaption);
            s_.Label74 = track->title;
            s_.Label75 = track->artist;
            s_.Label76 = track->trackId;
            s_.Label77 = track->ownerId;
            setTitle(track->title + QStringLiteral(" - ") + track->artist);
        } else {
            // Without the VK context the now-playing entry names the stream.
            QString shown = name;
            if (const NowPlayingList* np = p_.nowPlaying) {
                const int i = np->currentIndex();
                if (i >= 0 && i < np->count() && np->Listplaingfile().at(i) == name && !np->NowTitles().at(i).isEmpty())
                    shown = np->NowTitles().at(i);
            }
            setTitle(shown);
            setCaption(shown + QStringLiteral(" - ") + kProductCaption);
        }
        setStatus(labelText(c_.Label54));
        setArtist(itext(255));
        s_.CurrentItem = name;
    }
    showPlaying(true);
    startSpectrum();
    setPlayState(QStringLiteral("play"));
    if (!station)
        crossfadePrepare();
    else
        TBassSimple::EndSyncOn = true;
    p_.player->Play(name);
    if (station) {
        const QString t = p_.player->title.isEmpty() ? name : p_.player->title;
        setTitle(t);
        setCaption(t + QStringLiteral(" - ") + kProductCaption);
        setStatus(t);
    } else {
        resetCover();
        setArtist(QString());
        if (s_.Label68 == u"1")
            setArtist(itext(254));
    }
    setShown(c_.Panel39, true);
    setStatus(labelText(c_.Label54) + QStringLiteral(" [") + labelText(c_.Label55) + QStringLiteral("]"));
}

void PlayControl::videoRefused(const QString& name) {
    // Video playback arrives with the video window; until then a video item is stopped with a
    // plain notice instead of playing nothing in silence.
    if (p_.record)
        p_.record->endRecording();
    p_.player->Stop();
    if (p_.sp)
        p_.sp->StopDraw();
    s_.ItemOrigin = QStringLiteral("n");
    s_.SourceKind = QStringLiteral("m");
    showPlaying(false);
    setPlayState(QStringLiteral("stop"));
    const QString fileName = QFileInfo(name).fileName();
    resetCover();
    setTitle(fileName);
    setArtist(QString());
    setCaption(fileName + QStringLiteral("- ") + kProductCaption);
    setStatus(fileName + QStringLiteral(" \u2014 ") + itext(417));
}

// ---- commands ------------------------------------------------------------------------------

void PlayControl::SpeedButton8Click() {
    if (!p_.nowPlaying || p_.nowPlaying->isEmpty())
        return;
    if (s_.CurrentItem.isEmpty()) {
        // Nothing was opened yet: start the current entry (or the first).
        const int i = std::max(0, p_.nowPlaying->currentIndex());
        p_.nowPlaying->playRow(i);
        return;
    }
    showPlaying(true);
    startSpectrum();
    setPlayState(QStringLiteral("play"));
    if (s_.PlayerKind == u"m") {
        if (p_.player->Status() < 0)
            TBassSimple::EndSyncOn = !(c_.CheckBox1 && c_.CheckBox1->isChecked());
        p_.player->Play(s_.CurrentItem);
    }
}

void PlayControl::SpeedButton9Click() {
    if (c_.SpeedButton8 && c_.SpeedButton8->isHidden())
        startSpectrum();
    if (p_.record)
        p_.record->endRecording();
    showPlaying(false);
    setPlayState(QStringLiteral("pause"));
    if (s_.PlayerKind == u"m")
        p_.player->Pause();
}

void PlayControl::SpeedButton11Click() {
    if (p_.record)
        p_.record->endRecording();
    showPlaying(false);
    setPlayState(QStringLiteral("stop"));
    p_.player->Stop();
}

void PlayControl::previousClick() {
    NowPlayingList* np = p_.nowPlaying;
    if (!np || np->isEmpty() || np->currentIndex() <= 0)
        return;
    np->playRow(np->currentIndex() - 1);
}

void PlayControl::nextClick() {
    NowPlayingList* np = p_.nowPlaying;
    if (!np || np->isEmpty() || np->currentIndex() >= np->count() - 1)
        return;
    np->playRow(np->currentIndex() + 1);
}

void PlayControl::togglePlayPause() {
    if (c_.SpeedButton8 && !c_.SpeedButton8->isHidden())
        c_.SpeedButton8->click();
    else if (c_.SpeedButton9 && !c_.SpeedButton9->isHidden())
        c_.SpeedButton9->click();
}

void PlayControl::fadeToggled(bool isDown) {
    if (c_.CheckBox1 && c_.CheckBox1->isChecked() != isDown) {
        QSignalBlocker block(c_.CheckBox1);
        c_.CheckBox1->setChecked(isDown);
    }
    collectSettings();
    if (crossfadeReady_)
        crossfadeSwitch(isDown);
}

void PlayControl::crossfadeSwitch(bool on) {
    // The end notification is set when a channel opens, so the current one is dropped.
    p_.player->AFTERperehod();
    if (c_.SpeedButton11)
        c_.SpeedButton11->click();
    else
        SpeedButton11Click();
    p_.player->AFTERperehod();
    TBassSimple::EndSyncOn = !on;
    if (!on && c_.CheckBox1) {
        QSignalBlocker block(c_.CheckBox1);
        c_.CheckBox1->setChecked(false);
    }
    collectSettings();
}

void PlayControl::onEndPlay() {
    if (p_.nowPlaying)
        p_.nowPlaying->advance();
}

void PlayControl::bassTitleChange() {
    if (s_.ItemOrigin != u"r")
        return;
    const QString t = p_.player->title;
    if (t.isEmpty())
        return;
    setTitle(t);
    setCaption(t + QStringLiteral(" - ") + kProductCaption);
    setStatus(t + QStringLiteral(" [") + labelText(c_.Label55) + QStringLiteral("]"));
    if (p_.record)
        p_.record->titleChanged(t);
}

void PlayControl::volumeStep(int step) {
    if (s_.PlayerKind == u"m")
        p_.player->SetVolume(step * 10);
    collectSettings();
}

void PlayControl::balanceChanged(int position) {
    if (p_.equalizer)
        p_.equalizer->SetBalance(position * 10);
}

// ---- seeking -------------------------------------------------------------------------------

void PlayControl::seekPressed(TPictureBar*) { s_.DragFlag = true; }

void PlayControl::seekMoved(TPictureBar* bar, QPoint pos) {
    if (!s_.DragFlag)
        return;
    if (bar == c_.progressbar1 && s_.SourceKind == u"r")
        return;
    bar->setPosition(barValueAt(bar, pos.x()));
}

void PlayControl::seekReleased(TPictureBar* bar, QPoint pos) {
    if (!s_.DragFlag)
        return;
    s_.DragFlag = false;
    // A station has no length to seek in.
    if (s_.SourceKind == u"r" || s_.PlayerKind != u"m")
        return;
    const int value = barValueAt(bar, pos.x());
    bar->setPosition(value);
    p_.player->SetSecondsPosition(value);
    Q_EMIT positionJumped();
}

bool PlayControl::canSeek() const {
    return s_.SourceKind != u"r" && s_.PlayerKind == u"m" && p_.player->Status() > 0 && p_.player->SecondsLength() > 0;
}

void PlayControl::seekTo(int seconds) {
    if (s_.DragFlag || !canSeek())
        return;
    const int value = std::clamp(seconds, 0, static_cast<int>(p_.player->SecondsLength()));
    for (TPictureBar* bar : {c_.progressbar1, c_.PictureBar2})
        if (bar)
            bar->setPosition(value);
    p_.player->SetSecondsPosition(value);
    Q_EMIT positionJumped();
}

// ---- timers --------------------------------------------------------------------------------

void PlayControl::TimermainTimer() {
    if (s_.PlayerKind != u"m")
        return;
    if (s_.SourceKind != u"r" && !s_.DragFlag) {
        const int len = static_cast<int>(p_.player->SecondsLength());
        const int pos = static_cast<int>(p_.player->SecondsPosition());
        for (TPictureBar* bar : {c_.progressbar1, c_.PictureBar2}) {
            if (!bar)
                continue;
            if (bar->Max() != len)
                bar->setMax(len);
            if (bar->Position() != pos)
                bar->setPosition(pos);
        }
    }
    setText(c_.Label10, p_.player->TimePosition());
    setText(c_.Label11, p_.player->TimeLength());
    if (p_.volume && p_.player->Volume() != p_.volume->TrackBar1->value() * 10)
        p_.player->SetVolume(p_.volume->TrackBar1->value() * 10);
    if (p_.equalizer && c_.TrackBar2 && p_.equalizer->Balance() != c_.TrackBar2->value() * 10)
        p_.equalizer->SetBalance(c_.TrackBar2->value() * 10);
}

void PlayControl::TimerstatusTimer() {
    const bool crossfade = c_.CheckBox1 && c_.CheckBox1->isChecked();
    if (crossfade)
        TBassSimple::FadeTime = c_.TrackBar14 ? c_.TrackBar14->value() : 0;
    else
        TBassSimple::EndSyncOn = true;

    if (crossfade && c_.progressbar1) {
        const int lead = c_.TrackBar13 ? c_.TrackBar13->value() : 0;
        label152_ = QString::number(c_.progressbar1->Max() - lead);
        label153_ = QString::number(c_.progressbar1->Position());
        const int pos = c_.progressbar1->Position();
        const int startAt = c_.progressbar1->Max() - lead;
        if (pos != mirrorPos_) {
            mirrorPos_ = pos;
            // The whole-second position is sampled once a second, so it can step over the exact
            // start second; any position past it starts the next item (once: the bar then
            // shows the new item). Items shorter than the lead still change at their end.
            const bool leadReached = startAt > 0 && pos >= startAt;
            const bool atEnd = c_.Label10 && c_.Label11 && c_.Label10->text() == c_.Label11->text();
            if (pos != 0 && !s_.DragFlag && (leadReached || label152_ == label153_ || atEnd))
                onEndPlay();
        }
    }

    if (c_.TrackBar13)
        setText(c_.Label27, itext(88) + QString::number(c_.TrackBar13->value()) + itext(89));
    if (c_.TrackBar14)
        setText(c_.Label28, itext(86) + QString::number(c_.TrackBar14->value() / 100) + itext(87));

    // The compact copies follow the big buttons.
    if (c_.SpeedButton8)
        setShown(c_.SpeedButtonplay, !c_.SpeedButton8->isHidden());
    if (c_.SpeedButton9)
        setShown(c_.SpeedButtonpause, !c_.SpeedButton9->isHidden());

    const bool playing = c_.SpeedButton9 && !c_.SpeedButton9->isHidden();
    if (inhibitScreenSaver && (!inhibitKnown_ || inhibited_ != playing)) {
        inhibitKnown_ = true;
        inhibited_ = playing;
        inhibitScreenSaver(playing);
    }

    setText(c_.Label817, labelText(c_.Label10));
    setText(c_.Label84, labelText(c_.Label11));
    setText(c_.Label82, labelText(c_.Label54) + QStringLiteral(" - ") + labelText(c_.Label55));
    if (c_.Label71 && c_.Label71->toolTip() != c_.Label71->text())
        c_.Label71->setToolTip(c_.Label71->text());
    if (c_.SpeedButtonfade)
        setShown(c_.Panel37, !c_.SpeedButtonfade->isChecked());
}

} // namespace korvex
