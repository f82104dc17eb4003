#include "radio/recorder/recorder.h"

#include "engine/audio/audio.h"
#include "engine/stream_player.h"
#include "engine/shaped_stream_player.h"
#include "engine/audio/encode/encoder.h"
#include "radio/recorder/recorder_session.h"
#include "radio/recorder/recording_names.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <cerrno>

Q_LOGGING_CATEGORY(lcRecorder, "korvex.recorder")

namespace korvex {

const QString Recorder::kMessageHead = QStringLiteral("Recording devices are not found");

namespace {
// A folder holding this many recordings of one name is not searched further.
constexpr int kMaxNumberedNames = 9999;

QString errorName(int code) {
    const char* name = audio::errorName(code);
    return name && *name ? QString::fromLatin1(name) : QStringLiteral("BASS_ERROR_UNKNOWN");
}
} // namespace

Recorder::Recorder(QObject* parent) : QObject(parent) {
    deviceNames(); // the process-wide start-up: the device list is read once
}

Recorder::~Recorder() {
    if (recording_)
        stop();
    if (session_)
        session_->detach();
}

QStringList Recorder::deviceNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const std::string& n : audio::recordGetDevices())
            out.append(QString::fromStdString(n));
        return out;
    }();
    return names;
}

void Recorder::fail(const QString& encoderName, int errorCode) {
    const QString text = kMessageHead + QStringLiteral("\r\n") + encoderName + errorName(errorCode);
    qCWarning(lcRecorder).noquote() << text;
    Q_EMIT recorderMessage(text);
}

bool Recorder::recordChannel(const StreamPlayer& player, const QString& filename, int typeenc) {
    const auto* fx = qobject_cast<const ShapedStreamPlayer*>(&player);
    return recordChannel(player.channel, player.status() == 1, filename, typeenc,
                         fx ? fx->floatProcessing() : true);
}

bool Recorder::recordChannel(audio::Handle playerStream, bool playing, const QString& filename,
                             int typeenc, bool floatInput) {
    channelSource_ = true;
    if (recording_)
        stop();
    if (!playing || playerStream == 0) {
        fail(QString(), playing ? audio::kErrorHandle : audio::lastError());
        return false;
    }
    if (session_ && session_->channel() != playerStream) {
        session_->detach();
        session_.reset();
        closePending_ = false;
        closeAtTitle_ = false;
    }
    stream_ = playerStream;
    const int kind = typeenc == Mp3 ? Mp3 : AcmWav;
    if (closePending_ && session_ && filename == askedName_ && kind == askedKind_ &&
        !session_->fileHasSound()) {
        // The same name asked again in the same step before any sound reached the file (an
        // open that reports its first title twice): that file goes on, rather than an empty
        // one left behind and a numbered one beside it.
        closePending_ = false;
        closeAtTitle_ = false;
        kind_ = kind;
        recording_ = true;
        return true;
    }
    return startEncoder(filename, typeenc, floatInput);
}

bool Recorder::recordDevice(const QString& filename, int typeenc) {
    channelSource_ = false;
    if (recording_)
        stop();
    if (session_) {
        session_->detach();
        session_.reset();
    }
    closePending_ = false;
    closeAtTitle_ = false;
    if (stream_) {
        audio::streamFree(stream_);
        stream_ = 0;
    }
    if (captureDevice < 0 || deviceNames().isEmpty()) {
        captureDevice = -1;
        fail(QString(), audio::kErrorDevice);
        return false;
    }
    stream_ = audio::recordStart(captureDevice, 44100, channels);
    if (!stream_) {
        fail(QString(), audio::lastError());
        return false;
    }
    return startEncoder(filename, typeenc, true);
}

void Recorder::closePendingFile() {
    if (closePending_ && session_)
        session_->closeFile(closeAtTitle_ ? audio::channelFramesSinceTitle(session_->channel()) : 0);
    closePending_ = false;
    closeAtTitle_ = false;
}

bool Recorder::startEncoder(const QString& filename, int typeenc, bool floatInput) {
    closePendingFile();
    kind_ = typeenc == Mp3 ? Mp3 : AcmWav;
    const auto kind = kind_ == Mp3 ? audio::EncoderKind::Mp3 : audio::EncoderKind::Wav;
    const QString encoderName =
        kind_ == Mp3 ? QStringLiteral("MP3 ") : QStringLiteral("Windows ACM ");

    // Channels play stereo at the mixing rate, and that is what the tap hands over.
    audio::ChannelInfo info;
    audio::DeviceInfo device;
    if (!audio::channelGetInfo(stream_, info) || !audio::getDeviceInfo(device)) {
        fail(encoderName, audio::lastError());
        audio::channelStop(stream_);
        return false;
    }
    // An earlier recording of the same name (a song played twice, two titles that make the
    // same file name) is never written over: the next free numbered name is taken, and the
    // file is created only where none exists, so nothing can slip in between.
    auto encoder = audio::makeEncoder(kind, floatInput);
    encoder->setCreateNew(true);
    std::string path;
    for (int n = 1;; ++n) {
        const QString candidate = numberedRecordingPath(filename, n);
        path = candidate.toStdString();
        if (encoder->open(path, device.rate, 2)) {
            fileName_ = candidate;
            break;
        }
        if (encoder->systemError() != EEXIST || n >= kMaxNumberedNames) {
            qCWarning(lcRecorder) << "cannot create" << candidate
                                  << QString::fromStdString(encoder->error());
            fail(encoderName, audio::kErrorCreate);
            audio::channelStop(stream_);
            return false;
        }
    }
    if (!session_) {
        session_ = std::make_shared<RecorderSession>(stream_);
        QPointer<Recorder> self(this);
        // Both callbacks run on other threads (notification, writer), where the recorder may
        // be going away at that very moment: only the guarded pointer (made here, on the
        // owner's thread) travels, and it is looked at on the UI thread, as the stream
        // player does with its callbacks.
        const bool attached = session_->attach(
            [self] {
                // Notification thread: the recorded channel was freed.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self] {
                        if (!self || !self->recording_)
                            return;
                        self->recording_ = false;
                        self->kind_ = Stopped;
                        self->stream_ = 0;
                        Q_EMIT self->recordingEnded();
                    },
                    Qt::QueuedConnection);
            },
            [self](std::string error) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, error] {
                        if (self)
                            qCWarning(lcRecorder) << "recording write failed:"
                                                  << QString::fromStdString(error);
                    },
                    Qt::QueuedConnection);
            });
        if (!attached) {
            const int code = audio::lastError();
            encoder->close();
            session_.reset();
            fail(encoderName, code);
            audio::channelStop(stream_);
            return false;
        }
    }
    session_->openFile(std::move(encoder), path, kind, floatInput, device.rate, 2, titleTag_.toStdString());
    askedName_ = filename;
    askedKind_ = kind_;
    if (!channelSource_)
        audio::channelPlay(stream_, false);
    recording_ = true;
    return true;
}

void Recorder::stopAtTitle() {
    const bool channelRecording = recording_ && channelSource_;
    stop();
    closeAtTitle_ = channelRecording && closePending_;
}

void Recorder::stop() {
    closeAtTitle_ = false;
    kind_ = Stopped;
    const bool wasRecording = recording_;
    recording_ = false;
    if (channelSource_) {
        // The player's channel goes on playing. The tap, and the file, stay until control
        // returns to the event loop: a new file started in the same step (a title change)
        // continues exactly where this one ended, and the same title again keeps this file.
        if (session_ && wasRecording)
            closePending_ = true;
        QTimer::singleShot(0, this, &Recorder::dropIdleSession);
    } else {
        if (session_ && wasRecording)
            session_->closeFile();
        if (session_) {
            session_->detach();
            session_.reset();
        }
        if (stream_)
            audio::channelStop(stream_);
    }
}

void Recorder::dropIdleSession() {
    if (recording_ || !session_)
        return;
    closePendingFile();
    session_->detach();
    session_.reset();
    stream_ = 0;
}

} // namespace korvex
