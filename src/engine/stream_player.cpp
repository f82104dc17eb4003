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

StreamPlayer::StreamPlayer(QObject* parent, bool fx) : StreamOutput(parent) {
    try {
        AudioLibrary::start(fx);
        lastStartError.clear();  // a later start that worked leaves no old reason behind
    } catch (const AudioLibraryError& e) {
        lastStartError = QString::fromStdString(e.what());
        qCWarning(lcEngine).noquote() << "no sound:" << lastStartError;
    }
    volumePercent = 100;
    titlesAreUtf8 = true;
    freeOnStop = true;
    suspendedPosition = -1.0;
    suspendedStatus = -1;
    StreamPlayer::reset();
}

StreamPlayer::~StreamPlayer() {
    busy = false;
    freeChannel();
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
    audio::channelSetAttribute(channel, audio::Attrib::Volume,
                               static_cast<float>(volumePercent) / 100.0f);
}

void StreamPlayer::loadItem() {
    if (busy)
        return;
    freeChannel();
    busy = true;
    loaded = false;
    addressItem = false;
    endHandling_ = true;
    ++serial_;
    const quint32 extra = AudioLibrary::extraFlags();
    openError_ = audio::kErrorFileOpen;
    if (memoryItem) {
        openError_ = audio::kErrorIllParam;
        if (memoryData && !memoryData->isEmpty()) {
            channel = audio::streamCreateMemory(
                memoryData->constData(), static_cast<std::size_t>(memoryData->size()), extra);
            openError_ = audio::lastError();
        }
        finishOpen(false);
        return;
    }
    if (itemName.size() < 4) {
        busy = false;
        return;
    }
    const QString head = itemName.left(4).toLower();
    const QFileInfo info(itemName);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();
    // Addresses: "http" or "mss" in the first four characters, and the MMS schemes ("mms://",
    // "mmsh://"), which the engine reaches over HTTP or refuses with its own error code instead
    // of a file that cannot exist.
    const bool mmsScheme = itemName.startsWith(QLatin1String("mms://"), Qt::CaseInsensitive) ||
                           itemName.startsWith(QLatin1String("mmsh://"), Qt::CaseInsensitive);
    if (head.contains(QLatin1String("http")) || head.contains(QLatin1String("mss")) || mmsScheme) {
        title = QStringLiteral("Loading ...");
        addressItem = true;
        Q_EMIT titleChanged(serial_);
        const std::string url = itemName.toStdString();
        openOnWorker([url, extra](const std::atomic<bool>* cancel) {
            return audio::streamCreateUrl(url, extra | audio::kStreamAutoFree, cancel);
        }, true);
        return;
    }
    if (info.exists() && info.isFile() && !ext.isEmpty()) {
        const std::string path = QFile::encodeName(itemName).toStdString();
        openError_ = audio::kErrorFileForm;
        if (kModulePatterns.contains(ext)) {
            // A module is read whole before it plays: not on the UI thread.
            openOnWorker([path](const std::atomic<bool>*) {
                return audio::musicLoad(path, audio::kUnicode | audio::kMusicPrescan);
            }, false);
            return;
        }
        if ((kStreamPatterns + PluginPatterns()).contains(ext)) {
            channel = audio::streamCreateFile(path, extra | audio::kUnicode);
            openError_ = audio::lastError();
        }
    }
    finishOpen(false);
}

void StreamPlayer::openOnWorker(std::function<audio::Handle(const std::atomic<bool>*)> create, bool address) {
    // Loaded from now on, as a finished open without a channel would be: transport calls
    // on channel 0 do nothing, and play, pause and stop are remembered through `played` and
    // `paused`.
    busy = false;
    loaded = true;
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

void StreamPlayer::adoptChannel(audio::Handle opened, int error, bool address) {
    openCancel_.reset();
    channel = opened;
    openError_ = error;
    if (address)
        streamTitleStep();
    finishOpen(address);
    // What the user asked for while it opened: play (from the start), or stay paused.
    if (channel && played && !paused)
        audio::channelPlay(channel, true);
}

// The rest of an open once the channel (or its absence) is known.
void StreamPlayer::finishOpen(bool address) {
    if (channel)
        openError_ = audio::kOk;
    busy = false;
    loaded = true; // also without a channel: later calls on channel 0 do nothing
    applyVolume();
    setSyncs(address);
    channelOpened();
    if (!memoryItem)
        readTitleTag();
    Q_EMIT ready(serial_);
    if (!memoryItem && isSignalConnected(QMetaMethod::fromSignal(&StreamPlayer::titleChanged))) {
        if (address) {
            const quint64 serial = serial_;
            QPointer<StreamPlayer> self(this);
            audio::channelSetSync(channel, audio::SyncType::Meta,
                                  [self, serial](audio::Handle, audio::Handle ch, std::uint32_t) {
                                      // The text is taken here, on the notification thread, so each
                                      // title is seen.
                                      auto text = audio::channelGetTags(ch, audio::TagType::Meta);
                                      queueForItem(self, serial, [text](StreamPlayer* p) {
                                          p->streamTitleStep(text);
                                      });
                                  });
        }
        Q_EMIT titleChanged(serial_);
    }
}

void StreamPlayer::setSyncs(bool address) {
    if (!channel)
        return;
    const quint64 serial = serial_;
    const QPointer<StreamPlayer> self(this);
    if (options_.endSync) {
        audio::channelSetSync(channel, audio::SyncType::End,
                              [self, serial](audio::Handle, audio::Handle, std::uint32_t) {
                                  queueForItem(self, serial, [](StreamPlayer* p) {
                                      if (!p->endHandling_)
                                          return;
                                      const quint64 s = p->serial_;
                                      p->stop();
                                      Q_EMIT p->ended(s);
                                  });
                              });
    }
    if (!address) {
        audio::channelSetSync(
            channel, audio::SyncType::SetPos,
            [self, serial](audio::Handle, audio::Handle, std::uint32_t) {
                queueForItem(self, serial, [](StreamPlayer* p) {
                    Q_EMIT p->positionSet(p->serial_);
                    if (!audio::channelIsSliding(p->channel, audio::Attrib::Volume))
                        p->applyVolume();
                });
            });
    }
    if (options_.endSync) {
        audio::channelSetSync(channel, audio::SyncType::Free,
                              [self, serial](audio::Handle, audio::Handle ch, std::uint32_t) {
                                  queueForItem(self, serial, [ch](StreamPlayer* p) {
                                      // Freed by the player itself (stop, a new open) or by the
                                      // layer (an address that ended): either way the item is gone.
                                      if (p->channel == ch || p->channel == 0) {
                                          p->loaded = false;
                                          Q_EMIT p->freed(p->serial_);
                                      }
                                  });
                              });
    }
}

void StreamPlayer::readTitleTag() {
    const auto tag = audio::channelGetTags(channel, audio::TagType::Id3);
    std::memset(&id3v1, 0, sizeof id3v1);
    if (addressItem)
        return;
    if (tag && tag->size() >= sizeof id3v1) {
        std::memcpy(&id3v1, tag->data(), sizeof id3v1);
        const QString artist = tagText(id3v1.artist, 30);
        const QString name = tagText(id3v1.title, 30);
        if (artist.size() >= 2 && name.size() > 1)
            title = artist + QStringLiteral(" - ") + name;
        else
            title = QFileInfo(itemName).fileName();
    } else {
        std::memcpy(id3v1.id, "non", 3);
        title = QFileInfo(itemName).fileName();
    }
}

void StreamPlayer::streamTitleStep(std::optional<std::string> meta) {
    title = itemName;
    if (!meta)
        meta = audio::channelGetTags(channel, audio::TagType::Meta);
    if (!meta)
        return;
    const QByteArray bytes = QByteArray::fromStdString(*meta);
    const QString text = titlesAreUtf8 ? QString::fromUtf8(bytes) : decodeLegacy(bytes);
    std::u16string found;
    if (!audio::streamTitleOf(text.toStdU16String(), found))
        return;
    const QString t = QString::fromStdU16String(found);
    title = t.trimmed().size() < 2 ? itemName : t;
    Q_EMIT titleChanged(serial_);
}

void StreamPlayer::openFile(const QString& name, const OpenOptions& options) {
    options_ = options;
    // A name always means a file or address, also after a memory item has ended and
    // closed (otherwise the next named item would not open at all).
    if (!name.isEmpty())
        memoryItem = false;
    if (memoryItem)
        return;
    if (name.size() > 2) {
        if (!loaded || name != itemName) {
            itemName = name;
            loadItem();
        }
    } else if (!loaded && itemName.size() > 3) {
        loadItem();
    }
}

void StreamPlayer::openMemory(const QByteArray* memory, const OpenOptions& options) {
    options_ = options;
    memoryData = memory;
    memoryItem = true;
    loadItem();
}

void StreamPlayer::play(const QString& name, const OpenOptions& options) {
    if (name.isEmpty()) {
        // A resume or a reopen of the current item keeps the options it was opened with.
        openFile(name, options_);
    } else {
        openFile(name, options);
    }
    playLoaded();
}

void StreamPlayer::play(const QByteArray* memory, const OpenOptions& options) {
    openMemory(memory, options);
    playLoaded();
}

// Starts what an open just loaded: from the start, unless it was paused.
void StreamPlayer::playLoaded() {
    if (!loaded)
        return;
    audio::channelPlay(channel, !paused);
    paused = false;
    played = true;
    Q_EMIT started(serial_);
    Q_EMIT serverStarted(serial_);
}

void StreamPlayer::pause() {
    if (!loaded)
        return;
    if (paused) {
        play();
        return;
    }
    audio::channelPause(channel);
    paused = true;
    played = false;
}

void StreamPlayer::stop() {
    if (!loaded)
        return;
    addressItem = false;
    audio::channelStop(channel);
    // Without freeOnStop the channel stays open at its start, so play restarts it from 0.
    if (!freeOnStop)
        audio::channelSetPosition(channel, 0);
    paused = false;
    played = false;
    Q_EMIT stopped(serial_);
    if (freeOnStop)
        freeChannel();
}

void StreamPlayer::freeChannel() {
    if (busy)
        return;
    cancelOpen();
    loaded = false;
    played = false;
    paused = false;
    if (channel) {
        audio::channelStop(channel);
        audio::streamFree(channel);
    }
    channel = 0;
}

void StreamPlayer::reset() {
    loaded = false;
    played = false;
    paused = false;
    itemName.clear();
    freeChannel();
}

int StreamPlayer::status() const {
    if (!loaded)
        return -1;
    if (paused)
        return 2;
    if (played)
        return 1;
    return 0;
}

double StreamPlayer::lengthSeconds() const {
    if (!channel)
        return 0.0;
    const std::uint64_t len = audio::channelGetLength(channel);
    if (len == UINT64_MAX)
        return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(channel, len));
}

double StreamPlayer::positionSeconds() const {
    if (!channel)
        return 0.0;
    const std::uint64_t pos = audio::channelGetPosition(channel);
    if (pos == UINT64_MAX)
        return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(channel, pos));
}

void StreamPlayer::setPositionSeconds(double seconds) {
    if (loaded && channel)
        audio::channelSetPosition(channel, audio::channelSeconds2Bytes(channel, seconds));
}

QString StreamPlayer::lengthText() const {
    return FormatSeconds(lengthSeconds());
}
QString StreamPlayer::positionText() const {
    return FormatSeconds(positionSeconds());
}

void StreamPlayer::setVolume(int value) {
    volumePercent = std::clamp(value, 0, 100);
    if (loaded)
        applyVolume();
}

void StreamPlayer::startFadeOut(int ms) {
    if (audio::channelIsActive(channel) != audio::kPlaying)
        return;
    audio::channelSlideAttribute(channel, audio::Attrib::Volume, 0.0f, std::clamp(ms, 0, 3000));
}

bool StreamPlayer::fading() const {
    return channel && audio::channelIsSliding(channel, audio::Attrib::Volume);
}

void StreamPlayer::fadeOutBeside(int ms) {
    cancelOpen();
    if (channel) {
        // The old channel fades out on its own and is released when its fade ends; a
        // channel that is not playing has nothing to fade and goes at once.
        if (audio::channelIsActive(channel) == audio::kPlaying)
            audio::channelSlideAttribute(channel, audio::Attrib::Volume, -1.0f,
                                         std::clamp(ms, 0, 3000));
        else
            audio::streamFree(channel);
    }
    channel = 0;
}

void StreamPlayer::fadeIn(int ms) {
    if (audio::channelIsActive(channel) != audio::kPlaying)
        playFadingIn(ms);
}

void StreamPlayer::playFadingIn(int ms) {
    audio::channelSetAttribute(channel, audio::Attrib::Volume, 0.0f);
    audio::channelPlay(channel, false);
    audio::channelSlideAttribute(channel, audio::Attrib::Volume,
                                 static_cast<float>(volumePercent) / 100.0f,
                                 std::clamp(ms, 0, 3000));
}

void StreamPlayer::dropChannel() {
    endHandling_ = false;
    cancelOpen();
    memoryItem = false;
    played = false;
    paused = false;
    audio::channelStop(channel);
    audio::streamFree(channel);
}

void StreamPlayer::readLevel(bool volume_calc) {
    levels = StereoLevel{};
    if (status() != 1)
        return;
    const std::uint32_t level = audio::channelGetLevel(channel);
    if (level == UINT32_MAX)
        return;
    const double f = volume_calc ? volumePercent / 100.0 : 1.0;
    levels.left = (level & 0xFFFF) * f / 32768.0;
    levels.right = (level >> 16) * f / 32768.0;
}

int StreamPlayer::kbps() const {
    if (status() < 0 || !channel)
        return 0;
    const std::uint64_t size = audio::streamGetFilePosition(channel, audio::FilePos::End);
    const double seconds = lengthSeconds();
    if (size == UINT64_MAX || seconds <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(size) / (seconds * 125.0) + 0.5);
}

int StreamPlayer::kHz() const {
    audio::ChannelInfo info;
    if (status() < 0 || !audio::channelGetInfo(channel, info))
        return 0;
    return info.rate;
}

int StreamPlayer::channelCount() const {
    audio::ChannelInfo info;
    if (status() < 0 || !audio::channelGetInfo(channel, info))
        return 0;
    return info.channels;
}

QString StreamPlayer::channelsText() const {
    return channelCount() == 1 ? QStringLiteral("mono") : QStringLiteral("stereo");
}

void StreamPlayer::suspend() {
    suspendedStatus = status();
    suspendedPosition = (addressItem || suspendedStatus < 0) ? -1.0 : positionSeconds();
    freeChannel();
}

void StreamPlayer::resume() {
    if (status() >= 0 || suspendedPosition < 0)
        return;
    openFile(itemName, options_);
    setPositionSeconds(suspendedPosition);
    paused = true;
    played = false;
    if (suspendedStatus == 1)
        pause(); // resumes
}

} // namespace korvex
