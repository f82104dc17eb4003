// MpvVideo: the video renderer the player core plays videos through, on libmpv. Pictures go
// to the video view (MpvView) through mpv's render API; sound goes through mpv's own audio
// output at the player's volume. One instance lives as long as the window; libmpv and the
// OpenGL probe start with the first video, so a window that plays none pays for neither.
//
// Threads: mpv calls its wakeup callback on a thread of its own; the callback only queues
// drainEvents() to the UI thread, where every event is read and every call is made.
#pragma once
#include "playback/video_output.h"

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

struct mpv_handle;
struct mpv_event;

namespace korvex {

struct MpvApi;

// A sound or subtitle track of the open video.
struct VideoTrack {
    qint64 id = 0;
    QString type;  // "audio", "sub" (video tracks are not offered)
    QString title; // title and language, as the file names them
    bool selected = false;
};

class MpvVideo : public VideoOutput {
    Q_OBJECT
public:
    // `options`: mpv options set before it starts, over this player's own (tests pass
    // "ao" = "null" and the like).
    explicit MpvVideo(const QHash<QString, QString>& options = {}, QObject* parent = nullptr);
    ~MpvVideo() override;

    // Asked once, when libmpv starts: whether pictures can be shown. Without them mpv gets
    // the null video output and nothing waits for a renderer.
    void setPictureProbe(std::function<bool()> probe) { pictureProbe_ = std::move(probe); }

    // Starts libmpv when it has not started yet. False when it could not be started; every
    // command is then a failure notice.
    bool valid() { return start(); }
    mpv_handle* handle() { return start() ? mpv_ : nullptr; }
    // Whether libmpv is running (it starts with the first video or the first valid()).
    bool started() const { return mpv_ != nullptr; }

    void open(const QString& path, quint64 serial) override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    void seek(qint64 ms) override;
    qint64 positionMs() const override { return positionMs_; }
    qint64 lengthMs() const override { return lengthMs_; }
    void setVolume(int percent) override;

    // The view says when it can take pictures: a video opened before that waits for it, as
    // mpv gives up the picture of a file loaded without a renderer.
    void setRendererReady(bool ready);
    bool rendererReady() const { return rendererReady_; }

    QList<VideoTrack> tracks() const { return tracks_; }
    // Selects a sound or subtitle track; id 0 switches subtitles off.
    void selectTrack(const QString& type, qint64 id);
    // Whether the open video has a picture.
    bool hasPicture() const { return hasPicture_; }

Q_SIGNALS:
    void tracksChanged();

private:
    bool start();
    void drainEvents();
    void handle(const mpv_event& event);
    void loadPending();
    void setTracks(const QList<VideoTrack>& all);
    void setFlag(const char* name, bool value);

    QHash<QString, QString> options_;
    std::function<bool()> pictureProbe_;
    bool startTried_ = false;
    int volume_ = -1; // the player's volume, applied when mpv starts
    const MpvApi* api_ = nullptr;
    mpv_handle* mpv_ = nullptr;
    bool rendererReady_ = false;
    // A file waiting for the renderer.
    QString pendingPath_;
    quint64 pendingSerial_ = 0;
    // Serials of loads asked for and not started yet, in order; mpv names each started
    // entry by its own id, which the end of the file carries.
    std::deque<quint64> startQueue_;
    QHash<qint64, quint64> serialOfEntry_;
    quint64 playingSerial_ = 0;
    qint64 positionMs_ = 0;
    qint64 lengthMs_ = 0;
    bool hasPicture_ = false;
    QList<VideoTrack> tracks_;
};

} // namespace korvex
