// StreamOutput: what the player core plays audio through. Opens and plays an item, pauses,
// stops, seeks, sets the volume, runs the fades of crossfade and reports the end, the stream
// title and the arrival of the item that is open. The engine's StreamPlayer is the one real
// output; the core's tests may script their own. UI thread only. Every notice carries the
// serial of the item it belongs to, so the core drops one about an item that is no longer open.
#pragma once
#include <QObject>
#include <QString>

namespace korvex {

// What the caller decides for each open.
struct OpenOptions {
    // Report the end of the item (ended). Off while crossfade starts the next item early
    // itself.
    bool endSync = true;
};

class StreamOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~StreamOutput() override;

    // Opens `item` (a path or an address; empty: the item already open) and plays it.
    virtual void play(const QString& item = QString(), const OpenOptions& options = {}) = 0;
    // Pauses; a second pause resumes.
    virtual void pause() = 0;
    virtual void stop() = 0;
    // -1 nothing open, 0 stopped, 1 playing, 2 paused.
    virtual int status() const = 0;
    // An address or module is still being opened.
    virtual bool opening() const = 0;
    // The serial number of the open item (a new open increments it).
    virtual quint64 serial() const = 0;
    // Why the sound output did not start; empty when it did (the output is silent then).
    virtual QString outputError() const = 0;

    virtual double lengthSeconds() const = 0;
    virtual double positionSeconds() const = 0;
    virtual void setPositionSeconds(double seconds) = 0;
    virtual int volume() const = 0; // per cent
    virtual void setVolume(int percent) = 0;
    // The title the stream announces ("Loading ..." while an address connects).
    virtual QString streamTitle() const = 0;

    // Fades between items, over `ms` (0 … 3000). startFadeOut fades the playing channel out
    // and returns; fading() tells when it has ended (callers wait on their event loop).
    // fadeOutBeside lets the channel fade out on its own and forgets it, so the next open
    // starts a new one beside it. fadeIn starts the open channel from silence unless it
    // plays. dropChannel closes the channel without reporting its end.
    virtual void startFadeOut(int ms) = 0;
    virtual bool fading() const = 0;
    virtual void fadeOutBeside(int ms) = 0;
    virtual void fadeIn(int ms) = 0;
    virtual void dropChannel() = 0;

Q_SIGNALS:
    // The item played to its end (only when it was opened with endSync).
    void ended(quint64 serial);
    // A new stream title (streamTitle()).
    void titleChanged(quint64 serial);
    // An item that was being opened has arrived (or failed: opening() is false either way).
    void ready(quint64 serial);
};

} // namespace korvex
