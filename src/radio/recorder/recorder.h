// The recorder: writes what a channel plays (after its effects) to a WAV or MP3 file, or
// records from a capture device. One per main window.
//
// Threads: the audio layer's output thread runs the tap, which only queues copies of the
// samples; the recorder's writer thread encodes and writes them. Commands (open the next
// file, close) travel through the same queue, so a file change cuts the sound between two
// samples: nothing is lost or written twice. Everything else runs on the owner's thread.
#pragma once
#include "engine/audio/audio_types.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace korvex {

class RecorderSession;
class StreamPlayer;

class Recorder : public QObject {
    Q_OBJECT
public:
    // First line of every recorder message.
    static const QString kMessageHead;
    enum Kind : int { AcmWav = 0, Mp3 = 1, Stopped = 100 };

    explicit Recorder(QObject* parent = nullptr);
    ~Recorder() override;

    bool recording() const { return recording_; }
    int recordKind() const { return kind_; }
    bool recordsChannel() const { return channelSource_; }
    audio::Handle channel() const { return stream_; }
    // The file of the running or last recording: the name asked for, or its numbered form
    // (" (2)", " (3)"…) when that name was taken.
    QString fileName() const { return fileName_; }

    // Records the channel of the player (its state must be "playing").
    bool recordChannel(const StreamPlayer& player, const QString& filename, int typeenc);
    // Records a channel. `playing`: the player's state is "playing"; otherwise
    // the recorder message names the last audio error and nothing starts. `floatInput` feeds
    // the MP3 encoder float samples (the player's float-processing test).
    bool recordChannel(audio::Handle playerStream, bool playing, const QString& filename,
                       int typeenc, bool floatInput = true);
    // Records from the capture device `captureDevice` (-1: none chosen).
    bool recordDevice(const QString& filename, int typeenc);
    void stop();
    // The title tag of the files started from now on (empty: none).
    void setTitleTag(const QString& title) { titleTag_ = title; }
    // stop for a title change: the file ends where the title now heard began, not at
    // the samples the player has handed over since (the recorder holds those back briefly).
    void stopAtTitle();

    // Process-wide list of capture device names (filled once).
    static QStringList deviceNames();

    int captureDevice = -1;
    int channels = 2;

Q_SIGNALS:
    // A recorder failure, as text for a warning box captioned "Error".
    void recorderMessage(const QString& text);
    // The recorded channel was freed and the recording ended by itself.
    void recordingEnded();

private:
    bool startEncoder(const QString& filename, int typeenc, bool floatInput);
    void fail(const QString& encoderName, int errorCode);
    void dropIdleSession();
    void closePendingFile();

    bool recording_ = false;
    int kind_ = Stopped;
    bool channelSource_ = true;
    audio::Handle stream_ = 0;
    QString fileName_;
    // A stop of a channel recording closes its file when control returns to the event loop
    // (or when the next file opens): until then the same name asked again, while the file is
    // still empty, keeps the file.
    bool closePending_ = false;
    bool closeAtTitle_ = false;
    QString askedName_;
    QString titleTag_;
    int askedKind_ = Stopped;
    std::shared_ptr<RecorderSession> session_;
};

} // namespace korvex
