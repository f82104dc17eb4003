/*
 * Puts the player on the D-Bus session bus. MprisService registers one object with two adaptors,
 * MprisRoot and MprisPlayer, and both read the service's own `hooks_` by reference; they are the
 * service's children, so that member outlives them. Every D-Bus method and property forwards to
 * one hook and falls back to a fixed answer when the hook is empty. Changes go out as hand-built
 * PropertiesChanged signals, and only after both the object and the service name were registered.
 */
#include "player/mpris.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.korvex");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

// An empty hook turns the D-Bus method into a no-op rather than a failed call.
void run(const std::function<void()>& f) {
    if (f)
        f();
}

// With no status hook the player reports "Stopped".
QString statusOf(const MprisHooks& hooks_) {
    return hooks_.playbackStatus ? hooks_.playbackStatus() : QStringLiteral("Stopped");
}

// The track id is always in the map; every other key is present only when its hook is set. The
// artist is wrapped in a list because xesam:artist is a list of strings in MPRIS.
QVariantMap metadataOf(const MprisHooks& hooks_) {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(MprisPlayer::trackId()));
    if (hooks_.title)
        m.insert(QStringLiteral("xesam:title"), hooks_.title());
    if (hooks_.artist)
        m.insert(QStringLiteral("xesam:artist"), QStringList{hooks_.artist()});
    if (hooks_.url)
        m.insert(QStringLiteral("xesam:url"), hooks_.url());
    if (hooks_.lengthUs)
        m.insert(QStringLiteral("mpris:length"), hooks_.lengthUs());
    return m;
}

} // namespace

void MprisRoot::Raise() { run(hooks_.raise); }

QString MprisPlayer::playbackStatus() const { return statusOf(hooks_); }
QVariantMap MprisPlayer::metadata() const { return metadataOf(hooks_); }

void MprisPlayer::PlayPause() { run(hooks_.playPause); }
void MprisPlayer::Play() { run(hooks_.play); }
void MprisPlayer::Pause() { run(hooks_.pause); }
void MprisPlayer::Stop() { run(hooks_.stop); }
void MprisPlayer::Next() { run(hooks_.next); }
void MprisPlayer::Previous() { run(hooks_.previous); }

QDBusObjectPath MprisPlayer::trackId() { return QDBusObjectPath(QStringLiteral("/org/korvex/track/current")); }

// With no volume hook the desktop sees full volume.
double MprisPlayer::volume() const { return hooks_.volume ? hooks_.volume() : 1.0; }

// NaN and infinity are dropped; anything else is clamped, e.g. 1.4 becomes 1.0 and -0.2 becomes
// 0.0.
void MprisPlayer::setVolume(double value) {
    if (!hooks_.setVolume || !std::isfinite(value))
        return;
    hooks_.setVolume(std::clamp(value, 0.0, 1.0));
}

// Offset is relative and in microseconds. Example: position 170 000 000, length 180 000 000,
// offset +15 000 000 gives target 185 000 000, at or past the end, so Next() runs. From 10 000 000
// with offset -200 000 000 the target is negative and the seek goes to 0. An unknown length (0)
// skips the end test.
void MprisPlayer::Seek(qlonglong Offset) {
    if (!canSeek() || !hooks_.seekTo)
        return;
    const qlonglong length = hooks_.lengthUs ? hooks_.lengthUs() : 0;
    const qlonglong target = (hooks_.positionUs ? hooks_.positionUs() : 0) + Offset;
    // Past the end is the same as next; before the start is the start.
    if (length > 0 && target >= length) {
        Next();
        return;
    }
    hooks_.seekTo(std::max<qlonglong>(0, target));
}

// Unlike Seek, nothing is clamped: a stale track id, a negative position or one past a known
// length is ignored outright.
void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    if (!canSeek() || !hooks_.seekTo || TrackId != trackId() || Position < 0)
        return;
    const qlonglong length = hooks_.lengthUs ? hooks_.lengthUs() : 0;
    if (length > 0 && Position > length)
        return;
    hooks_.seekTo(Position);
}

// The adaptors must exist before registerObject, because ExportAdaptors exports the adaptors
// already on the object. Every early return leaves `registered_` false, which silences all
// announcements.
MprisService::MprisService(MprisHooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    new MprisRoot(this, hooks_);
    player_ = new MprisPlayer(this, hooks_);
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors))
        return;
    // A second player window in the same session keeps the first one's name.
    registered_ = bus.registerService(kService);
}

MprisService::~MprisService() {
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

// A zero-delay single shot runs sendStatus after the current pass of the event loop.
// `announcePending_` stops later calls in that pass from queuing more, and the hooks are read only
// when the signal is sent, so it carries the latest state.
void MprisService::announce() {
    if (!registered_ || announcePending_)
        return;
    announcePending_ = true;
    QTimer::singleShot(0, this, &MprisService::sendStatus);
}

void MprisService::sendStatus() {
    // Cleared first, so an announce() made after this point queues a fresh signal.
    announcePending_ = false;
    QVariantMap changed;
    changed.insert(QStringLiteral("PlaybackStatus"), statusOf(hooks_));
    changed.insert(QStringLiteral("Metadata"), metadataOf(hooks_));
    changed.insert(QStringLiteral("CanSeek"), player_ && player_->canSeek());
    propertiesChanged(changed);
}

void MprisService::announceVolume() {
    // `registered_` is checked inside propertiesChanged.
    if (player_)
        propertiesChanged({{QStringLiteral("Volume"), player_->volume()}});
}

void MprisService::announceSeek() {
    if (registered_ && player_)
        Q_EMIT player_->Seeked(player_->position());
}

// Body is the interface whose properties changed, the map of new values and an empty list of
// invalidated names.
void MprisService::propertiesChanged(const QVariantMap& changed) {
    if (!registered_)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace korvex
