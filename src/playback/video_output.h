// VideoOutput: what the player core plays a video through. The core stays free of widgets and
// is tested with a scripted output; the window gives it the renderer of its video page.
// Every notice carries the serial of the item it belongs to, so a late end or error of the
// previous video is dropped instead of landing on the next item. UI thread only.
#pragma once
#include <QObject>
#include <QString>

namespace korvex {

class VideoOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoOutput() override;

    // Loads `path` and plays it from the start; `serial` names the item in the notices.
    virtual void open(const QString& path, quint64 serial) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops at the start of the video, keeping it loaded (play starts it again).
    virtual void stop() = 0;
    // Unloads the video (an audio item takes over).
    virtual void close() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 lengthMs() const = 0;
    virtual void setVolume(int percent) = 0;

Q_SIGNALS:
    // The video opened and its length is known.
    void loaded(quint64 serial);
    // The video played to its end.
    void ended(quint64 serial);
    // The video could not be opened or decoded; `why` is a short reason for the status line.
    void failed(quint64 serial, const QString& why);
};

} // namespace korvex
