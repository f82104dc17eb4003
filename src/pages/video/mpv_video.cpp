// UI thread only, except the wakeup callback (mpv's thread), which only queues a call.
#include "pages/video/mpv_video.h"

#include "pages/video/log.h"
#include "pages/video/mpv_library.h"

#include <QFileInfo>
#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>
#include <cmath>

namespace korvex {
namespace {

// Any node that is not a string gives an empty string, so a missing or odd-typed field reads as
// empty.
QString nodeString(const mpv_node& n) {
    return n.format == MPV_FORMAT_STRING ? QString::fromUtf8(n.u.string) : QString();
}

// The track list property, as the sound and subtitle choices of the video's menu.
QList<VideoTrack> readTracks(const mpv_node& list) {
    // An empty list answers a property that is not an array, such as a node mpv left unset.
    QList<VideoTrack> out;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return out;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& item = list.u.list->values[i];
        // Entries that are not maps carry no named fields and are skipped.
        if (item.format != MPV_FORMAT_NODE_MAP)
            continue;
        VideoTrack t;
        QString lang;
        const mpv_node_list* m = item.u.list;
        for (int k = 0; k < m->num; ++k) {
            const QByteArray key(m->keys[k]);
            const mpv_node& v = m->values[k];
            // An id of any other format leaves 0, which a title-less track then shows as "0".
            if (key == "id" && v.format == MPV_FORMAT_INT64)
                t.id = v.u.int64;
            else if (key == "type")
                t.type = nodeString(v);
            else if (key == "title")
                t.title = nodeString(v);
            else if (key == "lang")
                lang = nodeString(v);
            else if (key == "selected" && v.format == MPV_FORMAT_FLAG)
                t.selected = v.u.flag != 0;
        }
        // Video tracks stay in the list here so that setTracks can tell whether the file has a
        // picture; other kinds are dropped.
        if (t.type != u"audio" && t.type != u"sub" && t.type != u"video")
            continue;
        // A title of "Commentary" with lang "eng" becomes "Commentary [eng]"; with no title it is
        // just "eng"; "und" adds nothing.
        if (!lang.isEmpty() && lang != u"und")
            t.title = t.title.isEmpty() ? lang : t.title + QStringLiteral(" [") + lang + u']';
        // With neither title nor language, track 3 is shown as "3".
        if (t.title.isEmpty())
            t.title = QString::number(t.id);
        out.append(t);
    }
    return out;
}

} // namespace

MpvVideo::MpvVideo(const QHash<QString, QString>& options, QObject* parent)
    : VideoOutput(parent), options_(options) {}

// Start is tried once per object: every later call, including valid() and handle(), reports the
// outcome of that first try without retrying.
bool MpvVideo::start() {
    if (startTried_)
        return mpv_ != nullptr;
    startTried_ = true;
    QHash<QString, QString> options = options_;
    // The probe is asked only when one was set; a false answer sends pictures to the null output
    // and marks the renderer ready so open() loads at once.
    if (pictureProbe_ && !pictureProbe_()) {
        // Without OpenGL a video still sounds, its picture goes nowhere.
        options.insert(QStringLiteral("vo"), QStringLiteral("null"));
        rendererReady_ = true;
    }
    api_ = loadMpv();
    if (!api_)
        return false;
    // mpv refuses to start under a locale whose decimal separator is not a point.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = api_->mpv_create();
    if (!mpv_) {
        qCWarning(lcVideo) << "libmpv could not be created";
        return false;
    }
    // This player's defaults; the caller's options and a probe's "vo" = "null" are written over
    // them next, so they win on the same key.
    QHash<QString, QString> o = {
        {QStringLiteral("vo"), QStringLiteral("libmpv")},
        {QStringLiteral("hwdec"), QStringLiteral("no")},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("no")},
        {QStringLiteral("config"), QStringLiteral("no")},
        {QStringLiteral("terminal"), QStringLiteral("no")},
        {QStringLiteral("load-scripts"), QStringLiteral("no")},
        {QStringLiteral("ytdl"), QStringLiteral("no")},
        {QStringLiteral("osc"), QStringLiteral("no")},
        {QStringLiteral("input-default-bindings"), QStringLiteral("no")},
        {QStringLiteral("input-vo-keyboard"), QStringLiteral("no")},
        {QStringLiteral("audio-client-name"), QStringLiteral("Korvex")},
        {QStringLiteral("sub-auto"), QStringLiteral("fuzzy")},
    };
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        o.insert(it.key(), it.value());
    // An option mpv refuses is logged and skipped; start goes on with the rest.
    for (auto it = o.cbegin(); it != o.cend(); ++it)
        if (api_->mpv_set_option_string(mpv_, it.key().toUtf8().constData(), it.value().toUtf8().constData()) < 0)
            qCWarning(lcVideo) << "mpv option not taken:" << it.key() << it.value();
    // A failed initialize destroys the handle and leaves mpv_ null, so started() stays false and
    // startTried_ stops any retry.
    if (api_->mpv_initialize(mpv_) < 0) {
        qCWarning(lcVideo) << "libmpv did not start";
        api_->mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return false;
    }
    api_->mpv_request_log_messages(mpv_, "warn");
    // Property changes arrive in drainEvents as MPV_EVENT_PROPERTY_CHANGE, in the formats asked
    // for here.
    api_->mpv_observe_property(mpv_, 0, "time-pos", MPV_FORMAT_DOUBLE);
    api_->mpv_observe_property(mpv_, 0, "duration", MPV_FORMAT_DOUBLE);
    api_->mpv_observe_property(mpv_, 0, "track-list", MPV_FORMAT_NODE);
    api_->mpv_set_wakeup_callback(
        mpv_,
        [](void* self) {
            // Runs on mpv's thread, so it touches nothing itself and only queues drainEvents onto
            // this object's thread.
            QMetaObject::invokeMethod(static_cast<MpvVideo*>(self), &MpvVideo::drainEvents, Qt::QueuedConnection);
        },
        this);
    // A volume set before libmpv started (volume_ is -1 until then) is applied now.
    if (volume_ >= 0)
        setVolume(volume_);
    return true;
}

MpvVideo::~MpvVideo() {
    if (!mpv_)
        return;
    // The callback is cleared before destroying so mpv's thread cannot queue calls for this object
    // during teardown.
    api_->mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    api_->mpv_terminate_destroy(mpv_);
}

void MpvVideo::setFlag(const char* name, bool value) {
    // Sent asynchronously as an int flag; callers must have a running mpv_, as this does not
    // check.
    int flag = value ? 1 : 0;
    api_->mpv_set_property_async(mpv_, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvVideo::open(const QString& path, quint64 serial) {
    // A library that cannot start turns every open into a failed notice named "libmpv".
    if (!start()) {
        Q_EMIT failed(serial, QStringLiteral("libmpv"));
        return;
    }
    // Only the latest file waits: a second open before the renderer is ready replaces the first
    // path and serial.
    pendingPath_ = path;
    pendingSerial_ = serial;
    positionMs_ = 0;
    lengthMs_ = 0;
    if (rendererReady_)
        loadPending();
}

void MpvVideo::loadPending() {
    if (pendingPath_.isEmpty())
        return;
    const QByteArray file = QFileInfo(pendingPath_).absoluteFilePath().toUtf8();
    // The serial is queued before the command so that the START_FILE event mpv sends for this load
    // pairs with it.
    startQueue_.push_back(pendingSerial_);
    pendingPath_.clear();
    // Unpaused first so that a file loaded after pause() or stop() plays instead of sitting on its
    // first frame.
    setFlag("pause", false);
    const char* cmd[] = {"loadfile", file.constData(), "replace", nullptr};
    api_->mpv_command_async(mpv_, 0, cmd);
}

void MpvVideo::setRendererReady(bool ready) {
    rendererReady_ = ready;
    if (ready)
        loadPending();
}

void MpvVideo::play() {
    if (mpv_)
        setFlag("pause", false);
}

void MpvVideo::pause() {
    if (mpv_)
        setFlag("pause", true);
}

void MpvVideo::stop() {
    if (!mpv_)
        return;
    // Stopping keeps the file loaded, paused at its start, so play() resumes from zero.
    setFlag("pause", true);
    seek(0);
}

void MpvVideo::close() {
    // A file still waiting for the renderer is dropped even when libmpv never started.
    pendingPath_.clear();
    if (!mpv_)
        return;
    const char* cmd[] = {"stop", nullptr};
    api_->mpv_command_async(mpv_, 0, cmd);
    positionMs_ = 0;
    lengthMs_ = 0;
}

void MpvVideo::seek(qint64 ms) {
    if (!mpv_)
        return;
    // Seconds with three decimals: 1500 ms gives "1.500"; the position is set now, before mpv
    // reports the new time-pos.
    const QByteArray at = QByteArray::number(double(ms) / 1000.0, 'f', 3);
    const char* cmd[] = {"seek", at.constData(), "absolute+exact", nullptr};
    api_->mpv_command_async(mpv_, 0, cmd);
    positionMs_ = ms;
}

void MpvVideo::setVolume(int percent) {
    // Kept even without mpv so start() can apply it later.
    volume_ = percent;
    if (!mpv_)
        return;
    double v = percent;
    api_->mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &v);
}

void MpvVideo::selectTrack(const QString& type, qint64 id) {
    if (!mpv_)
        return;
    // Any type other than "sub" selects the sound track; an id of 0 or less sends "no", which
    // switches that kind of track off.
    const char* name = type == u"sub" ? "sid" : "aid";
    const QByteArray value = id > 0 ? QByteArray::number(id) : QByteArray("no");
    api_->mpv_set_property_string(mpv_, name, value.constData());
}

void MpvVideo::setTracks(const QList<VideoTrack>& all) {
    // Video tracks only set hasPicture_; sound and subtitle tracks go to the menu list.
    hasPicture_ = false;
    tracks_.clear();
    for (const VideoTrack& t : all) {
        if (t.type == u"video")
            hasPicture_ = true;
        else
            tracks_.append(t);
    }
    Q_EMIT tracksChanged();
}

void MpvVideo::drainEvents() {
    // Reads with a zero timeout until mpv has nothing left; the mpv_ check stops the loop if the
    // handle is gone.
    while (mpv_) {
        mpv_event* e = api_->mpv_wait_event(mpv_, 0);
        if (!e || e->event_id == MPV_EVENT_NONE)
            break;
        handle(*e);
    }
}

void MpvVideo::handle(const mpv_event& e) {
    switch (e.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(e.data);
        // The oldest queued serial names the started entry; a start with nothing queued keeps the
        // previous serial and records no entry.
        if (!startQueue_.empty()) {
            playingSerial_ = startQueue_.front();
            startQueue_.pop_front();
            serialOfEntry_.insert(start->playlist_entry_id, playingSerial_);
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED: {
        // The list as it stands once mpv has chosen its tracks (the notices of the list can
        // come before the choice).
        mpv_node list{};
        if (api_->mpv_get_property(mpv_, "track-list", MPV_FORMAT_NODE, &list) >= 0) {
            setTracks(readTracks(list));
            api_->mpv_free_node_contents(&list);
        }
        // Loaded is emitted even when the track list could not be read.
        Q_EMIT loaded(playingSerial_);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(e.data);
        // take() removes the entry so each end is reported once; serial 0 means the entry was not
        // recorded, and nothing is emitted.
        const quint64 serial = serialOfEntry_.take(end->playlist_entry_id);
        if (serial == 0)
            break;
        // Ends for other reasons, such as a stop or a replacing load, emit nothing.
        if (end->reason == MPV_END_FILE_REASON_EOF)
            Q_EMIT ended(serial);
        else if (end->reason == MPV_END_FILE_REASON_ERROR)
            Q_EMIT failed(serial, QString::fromUtf8(api_->mpv_error_string(end->error)));
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(e.data);
        const QByteArray name(p->name);
        if (p->format == MPV_FORMAT_DOUBLE) {
            const double v = *static_cast<const double*>(p->data);
            // Seconds become rounded milliseconds: 12.3456 s gives 12346; NaN or infinite values
            // give 0.
            const qint64 ms = std::isfinite(v) ? qint64(std::llround(v * 1000.0)) : 0;
            if (name == "time-pos")
                positionMs_ = ms;
            else if (name == "duration")
                lengthMs_ = ms;
        } else if (name == "track-list") {
            // A track list in any other format clears the tracks and the picture flag.
            setTracks(p->format == MPV_FORMAT_NODE ? readTracks(*static_cast<const mpv_node*>(p->data))
                                                   : QList<VideoTrack>());
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* m = static_cast<const mpv_event_log_message*>(e.data);
        // Only messages at warn level or worse arrive, as requested in start().
        qCWarning(lcVideo).noquote() << "mpv" << m->prefix << QString::fromUtf8(m->text).trimmed();
        break;
    }
    default:
        break;
    }
}

} // namespace korvex
