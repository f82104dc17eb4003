// StreamPlayer: the stream player, the engine's StreamOutput. One playing channel of the audio
// layer: opens a file, an address or a module, plays, pauses, stops, seeks, sets volume, fades
// between items and reports stream titles. Lives on the UI thread; the layer's notifications (end,
// freed, position set, stream title) come back to it by queued calls that carry the serial
// number of the item they belong to, and notices of an earlier item are dropped.
// Addresses and tracker modules open on a worker (connecting to a station or reading a
// module can take seconds): until the channel arrives the player is `opening()`, commands
// act on what will open, and ready() says when it is there. A newer open cancels an older.
#pragma once
#include "engine/audio/audio_types.h"
#include "engine/stream_output.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvex {

struct StereoLevel {
    double left = 0.0;
    double right = 0.0;
};

#pragma pack(push, 1)
struct Id3v1Tag {
    char id[3];
    char title[30];
    char artist[30];
    char album[30];
    char year[4];
    char comment[30];
    std::uint8_t genre;
};
#pragma pack(pop)
static_assert(sizeof(Id3v1Tag) == 128);

class StreamPlayer : public StreamOutput {
    Q_OBJECT
public:
    // Starts the audio library (once per process). A start failure leaves the player
    // silent but usable; startError() says why.
    explicit StreamPlayer(QObject* parent = nullptr);
    ~StreamPlayer() override;

    static QString startError();
    QString outputError() const override { return startError(); }

    virtual void loadItem();
    virtual void readTitleTag();
    void stop() override;
    void pause() override;
    virtual void reset();

    void openFile(const QString& name, const OpenOptions& options = {});
    void openMemory(const QByteArray* memory, const OpenOptions& options = {});
    void play(const QString& name = QString(), const OpenOptions& options = {}) override;
    void play(const QByteArray* memory, const OpenOptions& options = {});
    // An address or module is still being opened on the worker.
    bool opening() const override { return openCancel_ != nullptr; }
    void freeChannel();
    int status() const override;

    double lengthSeconds() const override;
    double positionSeconds() const override;
    void setPositionSeconds(double seconds) override;
    QString lengthText() const;
    QString positionText() const;

    int volume() const override { return volumePercent; }
    void setVolume(int value) override;
    QString streamTitle() const override { return title; }
    QString filename() const { return itemName; }
    bool isAddress() const { return addressItem; }
    bool isMemory() const { return memoryItem; }
    void setMemory(bool on) { memoryItem = on; }

    // The fades of crossfade (see StreamOutput). playFadingIn starts the channel from silence
    // whether or not it plays.
    void startFadeOut(int ms) override;
    bool fading() const override;
    void fadeOutBeside(int ms) override;
    void fadeIn(int ms) override;
    void playFadingIn(int ms);
    void dropChannel() override;

    void readLevel(bool volume_calc);
    int kbps() const;
    int kHz() const;
    int channelCount() const;
    QString channelsText() const;

    void suspend();
    void resume();

    // Why the last open gave no channel (an audio error code; kOk when it gave one).
    int openError() const { return openError_; }
    // The serial number of the open item (a new open increments it).
    quint64 serial() const override { return serial_; }

    // Fields, in the player's terms.
    int volumePercent = 100;
    bool loaded = false;
    bool memoryItem = false;
    const QByteArray* memoryData = nullptr;
    bool played = false;
    bool paused = false;
    bool busy = false;
    bool addressItem = false;
    QString itemName;
    double suspendedPosition = -1.0;
    int suspendedStatus = -1;
    bool titlesAreUtf8 = true;
    bool freeOnStop = true;
    audio::Handle channel = 0;
    audio::Handle channel2 = 0;
    StereoLevel levels; // readLevel's result
    Id3v1Tag id3v1{};
    QString title;

Q_SIGNALS:
    void stopped(quint64 serial);
    void started(quint64 serial);
    void freed(quint64 serial);
    void positionSet(quint64 serial);
    void serverStarted(quint64 serial);
    void serverStopped();

protected:
    // `fx`: start the library as the FX variant does (floating-point processing).
    StreamPlayer(QObject* parent, bool fx);
    // The FX variant puts its processing on each new channel here.
    virtual void channelOpened() {}

private:
    void playLoaded();
    // Opens `create` on the worker; the channel is taken on when it arrives (adoptChannel).
    void openOnWorker(std::function<audio::Handle(const std::atomic<bool>*)> create, bool address);
    void adoptChannel(audio::Handle channel, int error, bool address);
    void finishOpen(bool address);
    void cancelOpen();
    void joinFinishedOpeners();
    void applyVolume();
    // `meta`: the text a notification brought; none: read the channel's current one.
    void streamTitleStep(std::optional<std::string> meta = std::nullopt);
    void setSyncs(bool address);
    // Runs `fn` on this object's thread when the item `serial` is still the open one.
    template <typename Fn>
    static void queueForItem(const QPointer<StreamPlayer>& self, quint64 serial, Fn fn);

    quint64 serial_ = 0;
    int openError_ = 0;
    OpenOptions options_;
    bool endHandling_ = true;                        // set by every open, cleared by dropChannel
    std::shared_ptr<std::atomic<bool>> openCancel_;  // the open under way; null: none
    // The threads of opens under way or just ended; a cancelled one ends at FFmpeg's next
    // interrupt check. Joined when they are done, and all of them when the player goes.
    struct Opener {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Opener> openers_;
};

} // namespace korvex
