// UI thread: every public call and every handler. The layer's notification thread only
// queues calls back to this object (queueForItem); a call whose item is no longer the open
// one is dropped.
#include "engine/stream_player.h"

#include "core/fields.h"
#include "core/text_codec.h"
#include "engine/audio/audio.h"
#include "engine/audio/icy_metadata.h"
#include "engine/audio_library.h"
#include "engine/log.h"
#include "engine/plugin_patterns.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {
QString lastStartError;

const QString kModulePatterns = QStringLiteral("*.mo3;*.xm;*.mod;*.s3m;*.it;*.mtm;*.umx");
const QString kStreamPatterns = QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff");

QString tagText(const char* field, int size) {
    QByteArray bytes(field, size);
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return decodeLegacy(bytes).trimmed();
}
} // namespace

StreamPlayer::StreamPlayer(QObject* parent) : StreamPlayer(parent, false) {}

StreamPlayer::StreamPlayer(QObject* parent, bool fx) : QObject(parent) {
    try {
        AudioLibrary::start(fx);
        lastStartError.clear();  // a later start that worked leaves no old reason behind
    } catch (const AudioLibraryError& e) {
        lastStartError = QString::fromStdString(e.what());
        qCWarning(lcEngine).noquote() << "no sound:" << lastStartError;
    }
    Rvolume = 100;
    RadioTitleUnicode = true;
    FreeOnStop = true;
    ProcessPosition = -1.0;
    ProcessState = -1;
    StreamPlayer::Reset();
}

StreamPlayer::~StreamPlayer() {
    Busy = false;
    FreeStream();
    // A cancelled open gives up at FFmpeg's next interrupt check; its result then finds no
    // player and frees its channel.
    for (Opener& o : openers_)
        o.thread.join();
}

QString StreamPlayer::startError() { return lastStartError; }

template <typename Fn>
void StreamPlayer::queueForItem(const QPointer<StreamPlayer>& self, quint64 serial, Fn fn) {
    // Runs on the notification thread: the player may be gone by now, so only the guarded
    // pointer (made on the UI thread) travels, and it is looked at on the UI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, serial, fn] {
            if (self && self->serial_ == serial)
                fn(self.data());
        },
        Qt::QueuedConnection);
}

void StreamPlayer::applyVolume() {
    audio::channelSetAttribute(Stream, audio::Attrib::Volume, static_cast<float>(Rvolume) / 100.0f);
}

void StreamPlayer::LoadStream() {
    if (Busy)
        return;
    FreeStream();
    Busy = true;
    Loaded = false;
    bassRadio = false;
    endHandling_ = true;
    ++serial_;
    const quint32 extra = AudioLibrary::extraFlags();
    openError_ = audio::kErrorFileOpen;
    if (bassMemory) {
        openError_ = audio::kErrorIllParam;
        if (MemoryPointer && !MemoryPointer->isEmpty()) {
            Stream = audio::streamCreateMemory(MemoryPointer->constData(),
                                               static_cast<std::size_t>(MemoryPointer->size()), extra);
            openError_ = audio::lastError();
        }
        finishOpen(false);
        return;
    }
    if (Rfilename.size() < 4) {
        Busy = false;
        return;
    }
    const QString head = Rfilename.left(4).toLower();
    const QFileInfo info(Rfilename);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();
    if (head.contains(QLatin1String("http")) || head.contains(QLatin1String("mss"))) {
        title = QStringLiteral("Loading ...");
        bassRadio = true;
        Q_EMIT OnTitleChange(serial_);
        const std::string url = Rfilename.toStdString();
        openOnWorker([url, extra](const std::atomic<bool>* cancel) {
            return audio::streamCreateUrl(url, extra | audio::kStreamAutoFree, cancel);
        }, true);
        return;
    }
    if (info.exists() && info.isFile() && !ext.isEmpty()) {
        const std::string path = QFile::encodeName(Rfilename).toStdString();
        openError_ = audio::kErrorFileForm;
        if (kModulePatterns.contains(ext)) {
            // A module is read whole before it plays: not on the UI thread.
            openOnWorker([path](const std::atomic<bool>*) {
                return audio::musicLoad(path, audio::kUnicode | audio::kMusicPrescan);
            }, false);
            return;
        }
        if ((kStreamPatterns + PluginPatterns()).contains(ext)) {
            Stream = audio::streamCreateFile(path, extra | audio::kUnicode);
            openError_ = audio::lastError();
        }
    }
    finishOpen(false);
}

void StreamPlayer::openOnWorker(std::function<audio::Handle(const std::atomic<bool>*)> create, bool address) {
    // Loaded from now on, as a finished open without a channel would be: transport calls
    // on channel 0 do nothing, and Play/Pause/Stop are remembered through Played/Paused.
    Busy = false;
    Loaded = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    openCancel_ = cancel;
    const quint64 serial = serial_;
    const QPointer<StreamPlayer> self(this);
    joinFinishedOpeners();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([self, serial, cancel, done, create = std::move(create), address] {
        const audio::Handle h = create(cancel.get());
        const int error = h ? audio::kOk : audio::lastError();
        if (cancel->load()) {
            if (h)
                audio::streamFree(h);
        } else {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, serial, cancel, h, error, address] {
                    // Only the open under way takes its channel; anything else frees it.
                    if (self && self->serial_ == serial && self->openCancel_ == cancel && !cancel->load()) {
                        self->adoptChannel(h, error, address);
                        return;
                    }
                    if (h)
                        audio::streamFree(h);
                },
                Qt::QueuedConnection);
        }
        done->store(true);
    });
    openers_.push_back({std::move(thread), std::move(done)});
}

void StreamPlayer::joinFinishedOpeners() {
    std::erase_if(openers_, [](Opener& o) {
        if (!o.done->load())
            return false;
        o.thread.join();
        return true;
    });
}

void StreamPlayer::cancelOpen() {
    if (openCancel_)
        openCancel_->store(true);
    openCancel_.reset();
}

void StreamPlayer::adoptChannel(audio::Handle channel, int error, bool address) {
    openCancel_.reset();
    Stream = channel;
    openError_ = error;
    if (address)
        streamTitleStep();
    finishOpen(address);
    // What the user asked for while it opened: play (from the start), or stay paused.
    if (Stream && Played && !Paused)
        audio::channelPlay(Stream, true);
}

// The rest of an open once the channel (or its absence) is known.
void StreamPlayer::finishOpen(bool address) {
    if (Stream)
        openError_ = audio::kOk;
    Busy = false;
    Loaded = true;  // also without a channel: later calls on channel 0 do nothing
    applyVolume();
    setSyncs(address);
    channelOpened();
    if (!bassMemory)
        ReadTitleTag();
    Q_EMIT OnReady(serial_);
    if (!bassMemory && isSignalConnected(QMetaMethod::fromSignal(&StreamPlayer::OnTitleChange))) {
        if (address) {
            const quint64 serial = serial_;
            QPointer<StreamPlayer> self(this);
            audio::channelSetSync(Stream, audio::SyncType::Meta, [self, serial](audio::Handle, audio::Handle ch, std::uint32_t) {
                // The text is taken here, on the notification thread, so each title is seen.
                auto text = audio::channelGetTags(ch, audio::TagType::Meta);
                queueForItem(self, serial, [text](StreamPlayer* p) { p->streamTitleStep(text); });
            });
        }
        Q_EMIT OnTitleChange(serial_);
    }
}

void StreamPlayer::setSyncs(bool address) {
    if (!Stream)
        return;
    const quint64 serial = serial_;
    const QPointer<StreamPlayer> self(this);
    if (options_.endSync) {
        audio::channelSetSync(Stream, audio::SyncType::End, [self, serial](audio::Handle, audio::Handle, std::uint32_t) {
            queueForItem(self, serial, [](StreamPlayer* p) {
                if (!p->endHandling_)
                    return;
                const quint64 s = p->serial_;
                p->Stop();
                Q_EMIT p->OnEndPlay(s);
            });
        });
    }
    if (!address) {
        audio::channelSetSync(Stream, audio::SyncType::SetPos, [self, serial](audio::Handle, audio::Handle, std::uint32_t) {
            queueForItem(self, serial, [](StreamPlayer* p) {
                Q_EMIT p->OnChangePosition(p->serial_);
                if (!audio::channelIsSliding(p->Stream, audio::Attrib::Volume))
                    p->applyVolume();
            });
        });
    }
    if (options_.endSync) {
        audio::channelSetSync(Stream, audio::SyncType::Free, [self, serial](audio::Handle, audio::Handle ch, std::uint32_t) {
            queueForItem(self, serial, [ch](StreamPlayer* p) {
                // Freed by the player itself (stop, a new open) or by the layer (an
                // address that ended): either way the item is gone.
                if (p->Stream == ch || p->Stream == 0) {
                    p->Loaded = false;
                    Q_EMIT p->OnFree(p->serial_);
                }
            });
        });
    }
}

void StreamPlayer::ReadTitleTag() {
    const auto tag = audio::channelGetTags(Stream, audio::TagType::Id3);
    std::memset(&IDv1Tag, 0, sizeof IDv1Tag);
    if (bassRadio)
        return;
    if (tag && tag->size() >= sizeof IDv1Tag) {
        std::memcpy(&IDv1Tag, tag->data(), sizeof IDv1Tag);
        const QString artist = tagText(IDv1Tag.artist, 30);
        const QString name = tagText(IDv1Tag.title, 30);
        if (artist.size() >= 2 && name.size() > 1)
            title = artist + QStringLiteral(" - ") + name;
        else
            title = QFileInfo(Rfilename).fileName();
    } else {
        std::memcpy(IDv1Tag.id, "non", 3);
        title = QFileInfo(Rfilename).fileName();
    }
}

void StreamPlayer::streamTitleStep(std::optional<std::string> meta) {
    title = Rfilename;
    if (!meta)
        meta = audio::channelGetTags(Stream, audio::TagType::Meta);
    if (!meta)
        return;
    const QByteArray bytes = QByteArray::fromStdString(*meta);
    const QString text = RadioTitleUnicode ? QString::fromUtf8(bytes) : decodeLegacy(bytes);
    std::u16string found;
    if (!audio::streamTitleOf(text.toStdU16String(), found))
        return;
    const QString t = QString::fromStdU16String(found);
    title = t.trimmed().size() < 2 ? Rfilename : t;
    Q_EMIT OnTitleChange(serial_);
}

void StreamPlayer::OpenFile(const QString& name, const OpenOptions& options) {
    options_ = options;
    // A name always means a file or address, also after a memory item has ended and
    // closed (otherwise the next named item would not open at all).
    if (!name.isEmpty())
        bassMemory = false;
    if (bassMemory)
        return;
    if (name.size() > 2) {
        if (!Loaded || name != Rfilename) {
            Rfilename = name;
            LoadStream();
        }
    } else if (!Loaded && Rfilename.size() > 3) {
        LoadStream();
    }
}

void StreamPlayer::OpenStream(const QByteArray* memory, const OpenOptions& options) {
    options_ = options;
    MemoryPointer = memory;
    bassMemory = true;
    LoadStream();
}

void StreamPlayer::Play(const QString& name, const OpenOptions& options) {
    if (name.isEmpty()) {
        // A resume or a reopen of the current item keeps the options it was opened with.
        OpenFile(name, options_);
    } else {
        OpenFile(name, options);
    }
    playLoaded();
}

void StreamPlayer::Play(const QByteArray* memory, const OpenOptions& options) {
    OpenStream(memory, options);
    playLoaded();
}

// Starts what an open just loaded: from the start, unless it was paused.
void StreamPlayer::playLoaded() {
    if (!Loaded)
        return;
    audio::channelPlay(Stream, !Paused);
    Paused = false;
    Played = true;
    Q_EMIT OnPlay(serial_);
    Q_EMIT OnServerPlay(serial_);
}

void StreamPlayer::Pause() {
    if (!Loaded)
        return;
    if (Paused) {
        Play();
        return;
    }
    audio::channelPause(Stream);
    Paused = true;
    Played = false;
}

void StreamPlayer::Stop() {
    if (!Loaded)
        return;
    bassRadio = false;
    audio::channelStop(Stream);
    // Without FreeOnStop the channel stays open at its start, so Play restarts it from 0.
    if (!FreeOnStop)
        audio::channelSetPosition(Stream, 0);
    Paused = false;
    Played = false;
    Q_EMIT OnStop(serial_);
    if (FreeOnStop)
        FreeStream();
}

void StreamPlayer::FreeStream() {
    if (Busy)
        return;
    cancelOpen();
    Loaded = false;
    Played = false;
    Paused = false;
    if (Stream) {
        audio::channelStop(Stream);
        audio::streamFree(Stream);
    }
    Stream = 0;
}

void StreamPlayer::Reset() {
    Loaded = false;
    Played = false;
    Paused = false;
    Rfilename.clear();
    FreeStream();
}

int StreamPlayer::Status() const {
    if (!Loaded)
        return -1;
    if (Paused)
        return 2;
    if (Played)
        return 1;
    return 0;
}

double StreamPlayer::SecondsLength() const {
    if (!Stream)
        return 0.0;
    const std::uint64_t len = audio::channelGetLength(Stream);
    if (len == UINT64_MAX)
        return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(Stream, len));
}

double StreamPlayer::SecondsPosition() const {
    if (!Stream)
        return 0.0;
    const std::uint64_t pos = audio::channelGetPosition(Stream);
    if (pos == UINT64_MAX)
        return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(Stream, pos));
}

void StreamPlayer::SetSecondsPosition(double seconds) {
    if (Loaded && Stream)
        audio::channelSetPosition(Stream, audio::channelSeconds2Bytes(Stream, seconds));
}

QString StreamPlayer::TimeLength() const { return FormatSeconds(SecondsLength()); }
QString StreamPlayer::TimePosition() const { return FormatSeconds(SecondsPosition()); }

void StreamPlayer::SetVolume(int value) {
    Rvolume = std::clamp(value, 0, 100);
    if (Loaded)
        applyVolume();
}

void StreamPlayer::perehod(int ms) {
    if (audio::channelIsActive(Stream) != audio::kPlaying)
        return;
    audio::channelSlideAttribute(Stream, audio::Attrib::Volume, 0.0f, std::clamp(ms, 0, 3000));
}

bool StreamPlayer::fading() const {
    return Stream && audio::channelIsSliding(Stream, audio::Attrib::Volume);
}

void StreamPlayer::perehod2(int ms) {
    cancelOpen();
    if (Stream) {
        // The old channel fades out on its own and is released when its fade ends; a
        // channel that is not playing has nothing to fade and goes at once.
        if (audio::channelIsActive(Stream) == audio::kPlaying)
            audio::channelSlideAttribute(Stream, audio::Attrib::Volume, -1.0f, std::clamp(ms, 0, 3000));
        else
            audio::streamFree(Stream);
    }
    Stream = 0;
}

void StreamPlayer::PlayStream(int ms) {
    if (audio::channelIsActive(Stream) != audio::kPlaying)
        Play12(ms);
}

void StreamPlayer::Play12(int ms) {
    audio::channelSetAttribute(Stream, audio::Attrib::Volume, 0.0f);
    audio::channelPlay(Stream, false);
    audio::channelSlideAttribute(Stream, audio::Attrib::Volume, static_cast<float>(Rvolume) / 100.0f,
                                 std::clamp(ms, 0, 3000));
}

void StreamPlayer::AFTERperehod() {
    endHandling_ = false;
    cancelOpen();
    bassMemory = false;
    Played = false;
    Paused = false;
    audio::channelStop(Stream);
    audio::streamFree(Stream);
}

void StreamPlayer::ChannelLevel(bool volume_calc) {
    Channel = StereoLevel{};
    if (Status() != 1)
        return;
    const std::uint32_t level = audio::channelGetLevel(Stream);
    if (level == UINT32_MAX)
        return;
    const double f = volume_calc ? Rvolume / 100.0 : 1.0;
    Channel.left = (level & 0xFFFF) * f / 32768.0;
    Channel.right = (level >> 16) * f / 32768.0;
}

int StreamPlayer::kbps() const {
    if (Status() < 0 || !Stream)
        return 0;
    const std::uint64_t size = audio::streamGetFilePosition(Stream, audio::FilePos::End);
    const double seconds = SecondsLength();
    if (size == UINT64_MAX || seconds <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(size) / (seconds * 125.0) + 0.5);
}

int StreamPlayer::kHz() const {
    audio::ChannelInfo info;
    if (Status() < 0 || !audio::channelGetInfo(Stream, info))
        return 0;
    return info.rate;
}

int StreamPlayer::Channels() const {
    audio::ChannelInfo info;
    if (Status() < 0 || !audio::channelGetInfo(Stream, info))
        return 0;
    return info.channels;
}

QString StreamPlayer::ChannelsText() const {
    return Channels() == 1 ? QStringLiteral("mono") : QStringLiteral("stereo");
}

void StreamPlayer::ProcessPause() {
    ProcessState = Status();
    ProcessPosition = (bassRadio || ProcessState < 0) ? -1.0 : SecondsPosition();
    FreeStream();
}

void StreamPlayer::ProcessContinue() {
    if (Status() >= 0 || ProcessPosition < 0)
        return;
    OpenFile(Rfilename, options_);
    SetSecondsPosition(ProcessPosition);
    Paused = true;
    Played = false;
    if (ProcessState == 1)
        Pause();  // resumes
}

} // namespace korvex
