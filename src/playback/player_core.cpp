// UI thread only. The stream output's ended, titleChanged and ready come queued from the
// audio layer's notification thread or the opening worker, and carry the serial of their item.
// Changes made inside one command are announced once, at its end.
#include "playback/player_core.h"

#include "core/fields.h"
#include "core/regular_file.h"
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "engine/equalizer/equalizer.h"
#include "engine/stream_output.h"
#include "library/tag_reader.h"
#include "playback/record_rules.h"
#include "playback/video_output.h"
#include "playlists/now_playing.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

const QString kProductCaption = QStringLiteral("Velmoran Media Player");
const QString kLoading = QStringLiteral("Loading ...");

// Interface text of the notice that the sound output could not start.
constexpr int kNoSoundText = 419;
// Interface texts of a video that does not play: could not be played, file not found.
constexpr int kVideoFailedText = 580;
constexpr int kFileMissingText = 581;

// A video's times read as an audio item's do: "00:04", and "2:00:00" from an hour.
QString videoTime(qint64 ms) {
    return FormatSeconds(static_cast<double>(std::max<qint64>(0, ms)) / 1000.0);
}

template <typename T>
bool assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Collects the changes of one command and announces them once when the outermost command
// returns, so a view never draws a half-done state.
class ChangeBatch {
public:
    explicit ChangeBatch(PlayerCore& core) : core_(core) { ++core_.batch_; }
    ~ChangeBatch() {
        if (--core_.batch_ == 0)
            core_.flush();
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    PlayerCore& core_;
};

QString PlayerSnapshot::playStateText() const {
    switch (state) {
    case PlayState::Playing: return QStringLiteral("play");
    case PlayState::Paused: return QStringLiteral("pause");
    case PlayState::Stopped: break;
    }
    return QStringLiteral("stop");
}
QString PlayerSnapshot::playerKindText() const { return kind == ItemKind::Video ? QStringLiteral("v") : QStringLiteral("m"); }
QString PlayerSnapshot::sourceKindText() const { return source == SourceKind::Station ? QStringLiteral("r") : QStringLiteral("m"); }
QString PlayerSnapshot::itemOriginText() const { return origin == ItemOrigin::Address ? QStringLiteral("r") : QStringLiteral("n"); }

PlayerCore::PlayerCore(Parts parts, QObject* parent) : QObject(parent), p_(std::move(parts)) {
    setObjectName(QStringLiteral("PlayerCore"));
    positionTimer_.setObjectName(QStringLiteral("Timermain"));
    positionTimer_.setInterval(1000);
    crossfadeWatch_.setObjectName(QStringLiteral("Timerstatus"));
    crossfadeWatch_.setSingleShot(true);
    crossfadeWatch_.setInterval(0);
    fadeWait_.setInterval(10);
    connect(&positionTimer_, &QTimer::timeout, this, &PlayerCore::onPositionTick);
    connect(&crossfadeWatch_, &QTimer::timeout, this, &PlayerCore::onCrossfadeWatch);
    connect(&fadeWait_, &QTimer::timeout, this, &PlayerCore::finishPendingStart);

    if (p_.player) {
        // Each notice names the item it belongs to; one about an item that is no longer open
        // (the user moved on while it was on its way) is dropped.
        const auto current = [this](quint64 serial) { return serial == p_.player->serial(); };
        connect(p_.player, &StreamOutput::ended, this, [this, current](quint64 serial) {
            if (current(serial))
                onEnded();
        });
        connect(p_.player, &StreamOutput::titleChanged, this, [this, current](quint64 serial) {
            if (current(serial))
                onTitleChanged();
        });
        connect(p_.player, &StreamOutput::ready, this, [this, current](quint64 serial) {
            if (current(serial))
                onReady();
        });
    }
    if (NowPlayingList* np = p_.nowPlaying) {
        s_.shuffle = np->shuffle();
        s_.repeat = np->repeat();
        connect(np, &NowPlayingList::playRequested, this, [this](int, const QString& path) {
            // What the page said of the list stays; the entry's own path may say more.
            OpenContext context;
            const VkMarkers m = vkMarkersForPath(path);
            if (m.first)
                context.station = *m.first == u"0";
            if (m.second)
                context.vkTrack = *m.second == u"1";
            open(path, context);
        });
        connect(np, &NowPlayingList::stopRequested, this, &PlayerCore::stop);
    }
    connectVideo();
    loadSettings();
    // A sound output that did not start leaves a usable, silent player; the user is told once.
    if (const QString why = p_.player ? p_.player->outputError() : QString(); !why.isEmpty()) {
        s_.notice = itext(kNoSoundText) + QStringLiteral(" (") + QString(why).replace(u'\r', u' ').simplified() +
                    QStringLiteral(")");
        s_.status = s_.notice;
    }
}

PlayerCore::~PlayerCore() = default;

void PlayerCore::note(Changes what) {
    pending_ |= what;
    if (batch_ == 0)
        flush();
}

void PlayerCore::flush() {
    if (!pending_)
        return;
    const Changes what = pending_;
    pending_ = {};
    followPlayState();
    // The watch runs after the command that moved the position (or switched crossfade),
    // never inside it.
    if (statusWatch_ && (what & (Change::Position | Change::Modes)))
        crossfadeWatch_.start();
    Q_EMIT changed(s_, what);
}

void PlayerCore::followPlayState() {
    const bool run = s_.state == PlayState::Playing && !shutDown_;
    if (run == positionTimer_.isActive())
        return;
    if (run)
        positionTimer_.start();
    else
        positionTimer_.stop();
}

// ---- settings ------------------------------------------------------------------------------

void PlayerCore::loadSettings() {
    if (!p_.settings)
        return;
    const PositionalList& par = p_.settings->parmetr;
    const auto intLine = [&](int line, int fallback) {
        bool good = false;
        const int v = par.value(line).toInt(&good);
        return good ? v : fallback;
    };
    s_.volume = std::clamp(intLine(Setting::VolumeStep, 10), 0, 10) * 10;
    if (p_.player)
        p_.player->setVolume(s_.volume);
    s_.crossfade.lengthMs = std::clamp(intLine(Setting::CrossfadeLength, 1000), 0, 3000);
    s_.crossfade.leadSeconds = std::clamp(intLine(Setting::CrossfadeLead, 5), 0, 50);
    s_.crossfade.kind = par.value(Setting::CrossfadeKind) == u"1" ? CrossfadeKind::Overlap : CrossfadeKind::FadeOutFirst;
    s_.crossfade.on = par.flag(Setting::CrossfadeOn);
}

void PlayerCore::collectSettings() {
    if (!p_.settings)
        return;
    PositionalList& par = p_.settings->parmetr;
    par.setValue(Setting::VolumeStep, QString::number((s_.volume + 5) / 10));
    par.setValue(Setting::CrossfadeLength, QString::number(s_.crossfade.lengthMs));
    par.setValue(Setting::CrossfadeLead, QString::number(s_.crossfade.leadSeconds));
    par.setValue(Setting::CrossfadeKind,
                 s_.crossfade.kind == CrossfadeKind::Overlap ? QStringLiteral("1") : QStringLiteral("0"));
    par.setValue(Setting::CrossfadeOn, s_.crossfade.on ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- open ----------------------------------------------------------------------------------

void PlayerCore::applyContext(const OpenContext& context) {
    if (context.station)
        stationMarker_ = *context.station;
    if (context.vkTrack)
        vkContext_ = *context.vkTrack;
}

void PlayerCore::openThroughList(const OpenContext& context, const std::function<void()>& start) {
    // What the context says is kept as open keeps it; the list's open adds only what each
    // entry's own path says.
    applyContext(context);
    start();
}

bool PlayerCore::open(const QString& item, const OpenContext& context) {
    applyContext(context);
    {
        ChangeBatch batch(*this);
        ++s_.serial;
        s_.currentItem = item;
        note(Change::Item);
        // Case-sensitive, anywhere in the name: a folder called "http" takes the address road too.
        if (item.contains(QLatin1String("http")) || item.contains(QLatin1String("mms"))) {
            addressRoad(item);
        } else {
            const QString suffix = QFileInfo(item).suffix();
            if (suffix != u"mp4" && suffix != u"MP4")
                localRoad(item);
            if (p_.fileTypes.isVideoFile(item)) {
                if (p_.video)
                    videoRoad(item);
                else
                    videoRefused(item);
            }
        }
    }
    const bool started = s_.state == PlayState::Playing;
    if (started)
        Q_EMIT itemStarted(item);
    return started;
}

void PlayerCore::prepareAudio() {
    // The renderer lets go of the previous video before the audio item sounds.
    if (p_.video && s_.kind == ItemKind::Video)
        p_.video->close();
    s_.positionMs = 0;
    s_.lengthMs = 0;
    failedInARow_ = 0;
    if (p_.player)
        p_.player->setVolume(s_.volume);
    if (p_.equalizer)
        p_.equalizer->setBalance(s_.balance);
    s_.kind = ItemKind::Audio;
}

// Crossfade preparation and the start on the stream player. With crossfade the player reports
// no end (the status timer starts the next item early); kind "fade out first" lets the old
// item fade before the new one starts, waiting on the event loop, never blocking it.
void PlayerCore::startOnPlayer(const QString& name) {
    fadeWait_.stop();
    fadeNext_.clear();
    OpenOptions options;
    options.endSync = !s_.crossfade.on;
    if (!s_.crossfade.on) {
        p_.player->play(name, options);
        return;
    }
    const int ms = s_.crossfade.lengthMs;
    if (s_.crossfade.kind == CrossfadeKind::Overlap) {
        p_.player->fadeOutBeside(ms);
        p_.player->play(name, options);
        return;
    }
    p_.player->startFadeOut(ms);
    if (p_.player->fading()) {
        fadeNext_ = name;
        fadeWait_.start();
        return;
    }
    p_.player->fadeIn(ms);
    p_.player->play(name, options);
}

void PlayerCore::finishPendingStart() {
    if (fadeNext_.isEmpty()) {
        fadeWait_.stop();
        return;
    }
    if (p_.player->fading())
        return;
    fadeWait_.stop();
    const QString name = std::exchange(fadeNext_, QString());
    OpenOptions options;
    options.endSync = !s_.crossfade.on;
    p_.player->fadeIn(s_.crossfade.lengthMs);
    p_.player->play(name, options);
    ChangeBatch batch(*this);
    onReady();
}

void PlayerCore::setTitles(const QString& title, const QString& caption) {
    bool changedAny = assign(s_.title, title);
    changedAny |= assign(s_.caption, caption);
    if (changedAny)
        note(Change::Title);
}

void PlayerCore::localRoad(const QString& name) {
    if (p_.record && p_.fileTypes.isAudioFile(name))
        p_.record->endRecording();
    prepareAudio();
    s_.origin = ItemOrigin::Local;
    s_.vkItem = false;
    if (p_.record)
        p_.record->endRecording();
    s_.source = SourceKind::Other;
    s_.currentItem = name;
    startOnPlayer(name);

    TagReader tags;
    const bool tagged = tags.LoadFile(name);
    s_.tagTitle = tagged ? tags.tag.Title.trimmed() : QString();
    s_.tagArtist = tagged ? tags.tag.Artist.trimmed() : QString();
    s_.state = PlayState::Playing;
    s_.opening = p_.player->opening();
    note(Change::State);

    // A missing file, or a FIFO or device carrying a music file's name: nothing to play.
    if (!isRegularFile(name)) {
        stop();
        return;
    }
    s_.coverFile = name;
    const QString fileName = QFileInfo(name).fileName();
    if (!s_.tagTitle.isEmpty())
        setTitles(s_.tagTitle, s_.tagTitle + QStringLiteral(" - ") + s_.tagArtist + QStringLiteral("- ") + kProductCaption);
    else
        setTitles(fileName, fileName + QStringLiteral("- ") + kProductCaption);
    s_.artist = s_.tagArtist;
    s_.status = s_.title;
    s_.length = 0;
    s_.position = 0;
    updatePosition();
    note(Change::Title | Change::Position);
}

void PlayerCore::addressRoad(const QString& name) {
    prepareAudio();
    s_.origin = ItemOrigin::Address;
    s_.coverFile.clear();
    const bool station = stationMarker_;
    if (station) {
        s_.source = SourceKind::Station;
        s_.position = 0;
        s_.vkItem = false;
        // The previous item's title means nothing for the new station: show the address
        // until the station's own title arrives.
        setTitles(name, name + QStringLiteral(" - ") + kProductCaption);
        s_.status = name;
        s_.artist = itext(255);
        if (p_.record)
            p_.record->endRecording();
    } else {
        s_.vkItem = true;
        s_.source = SourceKind::Other;
        std::optional<VkTrack> track;
        if (vkContext_ && vkTrack)
            track = vkTrack(name);
        vkTitled_ = track.has_value();
        if (track) {
            s_.tagTitle = track->title;
            s_.tagArtist = track->artist;
            s_.trackId = track->trackId;
            s_.ownerId = track->ownerId;
            setTitles(track->title + QStringLiteral(" - ") + track->artist,
                      track->title + QStringLiteral(" - ") + track->artist + QStringLiteral(" - ") + kProductCaption);
        } else {
            // Without the VK context the now-playing entry names the stream.
            QString shown = name;
            if (const NowPlayingList* np = p_.nowPlaying) {
                const int i = np->currentIndex();
                if (i >= 0 && i < np->count() && np->Listplaingfile().at(i) == name && !np->NowTitles().at(i).isEmpty())
                    shown = np->NowTitles().at(i);
            }
            setTitles(shown, shown + QStringLiteral(" - ") + kProductCaption);
        }
        s_.status = s_.title;
        s_.artist = itext(255);
        s_.currentItem = name;
    }
    s_.state = PlayState::Playing;
    note(Change::State | Change::Title);
    if (station) {
        fadeWait_.stop();
        fadeNext_.clear();
        p_.player->play(name, OpenOptions{});
        // While the station connects the player's title says so; its own title follows.
        const QString t = p_.player->streamTitle().isEmpty() ? name : p_.player->streamTitle();
        setTitles(t, t + QStringLiteral(" - ") + kProductCaption);
        s_.status = t;
    } else {
        startOnPlayer(name);
        s_.artist = itext(254);
    }
    s_.opening = p_.player->opening();
    s_.status = s_.title + QStringLiteral(" [") + s_.artist + QStringLiteral("]");
    s_.length = 0;
    updatePosition();
    note(Change::Title | Change::Position);
}

void PlayerCore::videoRefused(const QString& name) {
    // Video playback arrives with the video window; until then a video item is stopped with a
    // plain notice instead of playing nothing in silence.
    if (p_.record)
        p_.record->endRecording();
    fadeWait_.stop();
    fadeNext_.clear();
    p_.player->stop();
    s_.origin = ItemOrigin::Local;
    s_.source = SourceKind::Other;
    s_.state = PlayState::Stopped;
    s_.opening = false;
    const QString fileName = QFileInfo(name).fileName();
    s_.coverFile.clear();
    s_.artist.clear();
    setTitles(fileName, fileName + QStringLiteral("- ") + kProductCaption);
    s_.status = fileName + QStringLiteral(" \u2014 ") + itext(417);
    note(Change::State | Change::Title);
}

void PlayerCore::setVideoOutput(VideoOutput* video) {
    if (p_.video)
        disconnect(p_.video, nullptr, this, nullptr);
    p_.video = video;
    connectVideo();
}

void PlayerCore::connectVideo() {
    VideoOutput* v = p_.video;
    if (!v)
        return;
    const auto current = [this](quint64 serial) { return serial == s_.serial && s_.kind == ItemKind::Video; };
    connect(v, &VideoOutput::loaded, this, [this, current](quint64 serial) {
        if (!current(serial))
            return;
        failedInARow_ = 0;
        ChangeBatch batch(*this);
        updatePosition();
    });
    connect(v, &VideoOutput::ended, this, [this, current](quint64 serial) {
        // The end advances only while the video plays, as the user left it.
        if (current(serial) && s_.state == PlayState::Playing && s_.source == SourceKind::Other && p_.nowPlaying)
            p_.nowPlaying->advance();
    });
    connect(v, &VideoOutput::failed, this, [this, current](quint64 serial, const QString& why) {
        if (current(serial))
            videoFailed(serial, why);
    });
}

void PlayerCore::videoRoad(const QString& name) {
    if (p_.record)
        p_.record->endRecording();
    fadeWait_.stop();
    fadeNext_.clear();
    p_.player->stop();
    s_.kind = ItemKind::Video;
    s_.origin = ItemOrigin::Local;
    s_.source = SourceKind::Other;
    s_.vkItem = false;
    s_.opening = false;
    s_.coverFile.clear();
    s_.artist.clear();
    s_.tagTitle.clear();
    s_.tagArtist.clear();
    const QString fileName = QFileInfo(name).fileName();
    setTitles(fileName, fileName + QStringLiteral("- ") + kProductCaption);
    s_.status = fileName;
    s_.position = s_.length = 0;
    s_.positionMs = s_.lengthMs = 0;
    s_.positionText = s_.lengthText = videoTime(0);
    s_.seekable = false;
    s_.state = PlayState::Playing;
    note(Change::State | Change::Title | Change::Position);
    if (!QFileInfo(name).isFile()) {
        videoFailed(s_.serial, itext(kFileMissingText));
        return;
    }
    p_.video->setVolume(s_.volume);
    p_.video->open(name, s_.serial);
}

// A video that cannot play says so in the status line and the list goes on with the next
// entry, once the present command is over; a list of nothing but broken videos is walked
// once and then stops.
void PlayerCore::videoFailed(quint64 serial, const QString& why) {
    ChangeBatch batch(*this);
    p_.video->close();
    s_.state = PlayState::Stopped;
    const QString fileName = QFileInfo(s_.currentItem).fileName();
    s_.status = fileName + QStringLiteral(" \u2014 ") + itext(kVideoFailedText) +
                (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QStringLiteral(")"));
    note(Change::State | Change::Title);
    NowPlayingList* np = p_.nowPlaying;
    if (!np || ++failedInARow_ >= np->count())
        return;
    QTimer::singleShot(0, this, [this, serial] {
        if (serial == s_.serial && s_.state == PlayState::Stopped && p_.nowPlaying)
            p_.nowPlaying->advance();
    });
}

// ---- commands ------------------------------------------------------------------------------

void PlayerCore::play() {
    NowPlayingList* np = p_.nowPlaying;
    if (!np || np->isEmpty() || s_.state == PlayState::Playing)
        return;
    if (s_.currentItem.isEmpty()) {
        // Nothing was opened yet: start the current entry (or the first).
        np->playRow(std::max(0, np->currentIndex()));
        return;
    }
    ChangeBatch batch(*this);
    const bool wasStopped = s_.state == PlayState::Stopped;
    s_.state = PlayState::Playing;
    note(Change::State);
    if (s_.kind == ItemKind::Video && p_.video && wasStopped) {
        // A stopped video starts again from its beginning; after a failure this is a new try.
        p_.video->setVolume(s_.volume);
        p_.video->open(s_.currentItem, s_.serial);
        return;
    }
    if (s_.kind == ItemKind::Audio) {
        OpenOptions options;
        options.endSync = !s_.crossfade.on;
        p_.player->play(s_.currentItem, options);
        s_.opening = p_.player->opening();
    } else if (p_.video) {
        p_.video->play();
    }
}

void PlayerCore::pause() {
    if (s_.state != PlayState::Playing)
        return;
    ChangeBatch batch(*this);
    if (p_.record)
        p_.record->endRecording();
    s_.state = PlayState::Paused;
    note(Change::State);
    if (!fadeNext_.isEmpty()) {
        // The old item was fading out for the next one: the next one waits for play now.
        fadeWait_.stop();
        fadeNext_.clear();
        p_.player->stop();
        return;
    }
    if (s_.kind == ItemKind::Audio)
        p_.player->pause();
    else if (p_.video)
        p_.video->pause();
    // The position timer rests while paused: the position where the item stopped is read now.
    updatePosition();
}

void PlayerCore::stop() {
    ChangeBatch batch(*this);
    if (p_.record)
        p_.record->endRecording();
    fadeWait_.stop();
    fadeNext_.clear();
    s_.state = PlayState::Stopped;
    s_.opening = false;
    note(Change::State);
    p_.player->stop();
    if (s_.kind == ItemKind::Video && p_.video)
        p_.video->stop();
    // The position timer rests while stopped: the bars and times go back to the start now.
    updatePosition();
}

void PlayerCore::togglePlayPause() {
    if (s_.state == PlayState::Playing)
        pause();
    else
        play();
}

void PlayerCore::previous() {
    NowPlayingList* np = p_.nowPlaying;
    if (!np || np->isEmpty() || np->currentIndex() <= 0)
        return;
    np->playRow(np->currentIndex() - 1);
}

void PlayerCore::next() {
    NowPlayingList* np = p_.nowPlaying;
    if (!np || np->isEmpty() || np->currentIndex() >= np->count() - 1)
        return;
    np->playRow(np->currentIndex() + 1);
}

void PlayerCore::seek(int seconds) {
    if (s_.kind == ItemKind::Video) {
        seekMs(qint64(seconds) * 1000);
        return;
    }
    updatePosition();
    if (s_.dragging || !s_.seekable)
        return;
    ChangeBatch batch(*this);
    const int value = std::clamp(seconds, 0, s_.length);
    p_.player->setPositionSeconds(value);
    s_.position = value;
    s_.positionText = FormatSeconds(value);
    note(Change::Seeked | Change::Position);
}

void PlayerCore::seekMs(qint64 ms) {
    if (s_.kind != ItemKind::Video || !p_.video) {
        seek(int(ms / 1000));
        return;
    }
    updatePosition();
    if (s_.dragging || !s_.seekable)
        return;
    ChangeBatch batch(*this);
    const qint64 value = std::clamp<qint64>(ms, 0, s_.lengthMs);
    p_.video->seek(value);
    s_.positionMs = value;
    s_.position = int(value / 1000);
    s_.positionText = videoTime(value);
    note(Change::Seeked | Change::Position);
}

void PlayerCore::beginSeekDrag() {
    if (assign(s_.dragging, true))
        note(Change::Dragging);
}

void PlayerCore::endSeekDrag() {
    if (assign(s_.dragging, false))
        note(Change::Dragging);
}

void PlayerCore::setVolume(int percent) {
    ChangeBatch batch(*this);
    if (assign(s_.volume, std::clamp(percent, 0, 100)))
        note(Change::Volume);
    if (s_.kind == ItemKind::Audio)
        p_.player->setVolume(s_.volume);
    else if (p_.video)
        p_.video->setVolume(s_.volume);
    collectSettings();
}

void PlayerCore::setBalance(int value) {
    if (!assign(s_.balance, std::clamp(value, -100, 100)))
        return;
    if (p_.equalizer)
        p_.equalizer->setBalance(s_.balance);
    note(Change::Volume);
}

void PlayerCore::setShuffle(bool on) {
    ChangeBatch batch(*this);
    if (p_.nowPlaying)
        p_.nowPlaying->setShuffle(on);
    if (assign(s_.shuffle, on))
        note(Change::Modes);
    if (on)
        setRepeat(false);
}

void PlayerCore::setRepeat(bool on) {
    ChangeBatch batch(*this);
    if (p_.nowPlaying)
        p_.nowPlaying->setRepeat(on);
    if (assign(s_.repeat, on))
        note(Change::Modes);
    if (on)
        setShuffle(false);
}

void PlayerCore::setCrossfade(const CrossfadeSettings& settings) {
    CrossfadeSettings c = settings;
    c.leadSeconds = std::clamp(c.leadSeconds, 0, 50);
    c.lengthMs = std::clamp(c.lengthMs, 0, 3000);
    if (c == s_.crossfade)
        return;
    ChangeBatch batch(*this);
    const bool switched = c.on != s_.crossfade.on;
    s_.crossfade = c;
    note(Change::Modes);
    collectSettings();
    if (switched && crossfadeReady_) {
        // The end notification is set when a channel opens, so the current one is dropped.
        p_.player->dropChannel();
        stop();
        p_.player->dropChannel();
    }
}

// ---- notifications -------------------------------------------------------------------------

void PlayerCore::onEnded() {
    if (p_.nowPlaying)
        p_.nowPlaying->advance();
}

void PlayerCore::onTitleChanged() {
    if (s_.origin != ItemOrigin::Address)
        return;
    // A VK track keeps the title and artist of its context; the stream has none better.
    if (s_.source != SourceKind::Station && vkTitled_)
        return;
    const QString t = p_.player->streamTitle();
    if (t.isEmpty())
        return;
    ChangeBatch batch(*this);
    setTitles(t, t + QStringLiteral(" - ") + kProductCaption);
    if (assign(s_.status, t + QStringLiteral(" [") + s_.artist + QStringLiteral("]")))
        note(Change::Title);
    if (p_.record && t != kLoading)
        p_.record->titleChanged(t);
}

void PlayerCore::onReady() {
    if (assign(s_.opening, p_.player->opening()))
        note(Change::Item);
    updatePosition();
}

// ---- timers --------------------------------------------------------------------------------

void PlayerCore::updatePosition() {
    if (s_.kind == ItemKind::Video) {
        if (!p_.video)
            return;
        const qint64 length = p_.video->lengthMs();
        const qint64 position = std::clamp<qint64>(p_.video->positionMs(), 0, std::max<qint64>(length, 0));
        bool moved = false;
        if (!s_.dragging) {
            moved |= assign(s_.lengthMs, length);
            moved |= assign(s_.positionMs, position);
            moved |= assign(s_.length, int(length / 1000));
            moved |= assign(s_.position, int(position / 1000));
        }
        moved |= assign(s_.positionText, videoTime(position));
        moved |= assign(s_.lengthText, videoTime(length));
        moved |= assign(s_.seekable, length > 0);
        if (moved)
            note(Change::Position);
        return;
    }
    if (s_.kind != ItemKind::Audio)
        return;
    // One reading of the channel serves the bars, the time texts and whether it can seek.
    const double length = p_.player->lengthSeconds();
    const double position = p_.player->positionSeconds();
    bool moved = false;
    if (s_.source != SourceKind::Station && !s_.dragging) {
        moved |= assign(s_.length, static_cast<int>(length));
        moved |= assign(s_.position, static_cast<int>(position));
    }
    moved |= assign(s_.positionText, FormatSeconds(position));
    moved |= assign(s_.lengthText, FormatSeconds(length));
    moved |= assign(s_.seekable,
                    s_.source != SourceKind::Station && p_.player->status() > 0 && length > 0);
    if (moved)
        note(Change::Position);
}

void PlayerCore::onPositionTick() {
    if (s_.kind == ItemKind::Video) {
        ChangeBatch batch(*this);
        updatePosition();
        return;
    }
    if (s_.kind != ItemKind::Audio)
        return;
    ChangeBatch batch(*this);
    updatePosition();
    // The volume and the balance are the player's as the user set them, whatever reset them.
    if (p_.player->volume() != s_.volume)
        p_.player->setVolume(s_.volume);
    if (p_.equalizer && p_.equalizer->balance() != s_.balance)
        p_.equalizer->setBalance(s_.balance);
}

void PlayerCore::onCrossfadeWatch() {
    if (!s_.crossfade.on)
        return;
    const int pos = s_.position;
    if (pos == mirrorPos_)
        return;
    mirrorPos_ = pos;
    // The whole-second position is sampled once a second, so it can step over the exact start
    // second; any position past it starts the next item (once: the position then belongs to
    // the new item). Items shorter than the lead still change at their end.
    const int startAt = s_.length - s_.crossfade.leadSeconds;
    const bool leadReached = startAt > 0 && pos >= startAt;
    const bool atEnd = s_.positionText == s_.lengthText;
    if (pos != 0 && !s_.dragging && (leadReached || startAt == pos || atEnd))
        onEnded();
}

void PlayerCore::showNotice(const QString& text) {
    s_.notice = text;
    s_.status = text;
    note(Change::Notice | Change::Title);
}

void PlayerCore::startStatusWatch() {
    if (shutDown_)
        return;
    statusWatch_ = true;
    crossfadeWatch_.start();
}

void PlayerCore::shutDown() {
    shutDown_ = true;
    statusWatch_ = false;
    crossfadeWatch_.stop();
    positionTimer_.stop();
    fadeWait_.stop();
}

} // namespace korvex
