// The record state of the main window and the recorder rules that playback applies: a
// title-named recording starts a new file at every stream title, and pausing, stopping or
// opening another item ends a running recording. The record buttons of the radio pages
// drive the same object.
#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace korvex {

class StreamPlayer;
class Recorder;

class RecordRules : public QObject {
    Q_OBJECT
public:
    RecordRules(Recorder& recorder, StreamPlayer& player, QObject* parent = nullptr);

    enum class State { Idle, Recording };
    State state() const { return state_; }
    bool recording() const;
    // 0 WAV, 1 MP3 (chosen at every start).
    int kind = 1;
    // The recording folder (setting 18), read when a file starts.
    std::function<QString()> folder;

    // The radio page's title-recording button (`SpeedButton29`): starts or ends the recording
    // named after `title`. A title that is an address names no file: `noTitle` is reported and
    // nothing starts.
    void toggleTitleRecording(const QString& title, bool playing);
    // The radio page's timestamp-recording button (`SpeedButton31`): starts or ends the
    // recording named `prefix` + the date and time. Whether something plays is for the
    // recorder to say.
    void toggleTimestampRecording(const QString& prefix);
    // The title-change step: a running recording closes its file and, unless the new title is
    // an address, goes on in a file named after it.
    void titleChanged(const QString& title);
    // Pause, stop and a new item end a running recording.
    void endRecording();

Q_SIGNALS:
    void stateChanged(korvex::RecordRules::State state);
    void noTitle();

private:
    void startFile(const QString& title);
    void setState(State s);

    Recorder& rec_;
    StreamPlayer& player_;
    State state_ = State::Idle;
};

} // namespace korvex
