// StreamPlayer: the stream player. One playing channel of the audio layer: opens a file,
// an address or a module, plays, pauses, stops, seeks, sets volume, fades between items
// and reports stream titles. Lives on the UI thread; the layer's notifications (end,
// freed, position set, stream title) come back to it by queued calls that carry the serial
// number of the item they belong to, and notices of an earlier item are dropped.
// Addresses and tracker modules open on a worker (connecting to a station or reading a
// module can take seconds): until the channel arrives the player is `opening()`, commands
// act on what will open, and OnReady says when it is there. A newer open cancels an older.
#pragma once
#include "engine/audio/audio_types.h"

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

// What the caller decides for each open.
struct OpenOptions {
    // Report the end of the item (OnEndPlay). Off while crossfade starts the next item
    // early itself.
    bool endSync = true;
};

class StreamPlayer : public QObject {
    Q_OBJECT
public:
    // Starts the audio library (once per process). A start failure leaves the player
    // silent but usable; startError() says why.
    explicit StreamPlayer(QObject* parent = nullptr);
    ~StreamPlayer() override;

    static QString startError();

    virtual void LoadStream();
    virtual void ReadTitleTag();
    virtual void Stop();
    virtual void Pause();
    virtual void Reset();

    void OpenFile(const QString& name, const OpenOptions& options = {});
    void OpenStream(const QByteArray* memory, const OpenOptions& options = {});
    void Play(const QString& name = QString(), const OpenOptions& options = {});
    void Play(const QByteArray* memory, const OpenOptions& options = {});
    // An address or module is still being opened on the worker.
    bool opening() const { return openCancel_ != nullptr; }
    void FreeStream();
    int Status() const;

    double SecondsLength() const;
    double SecondsPosition() const;
    void SetSecondsPosition(double seconds);
    QString TimeLength() const;
    QString TimePosition() const;

    int Volume() const { return Rvolume; }
    void SetVolume(int value);
    QString filename() const { return Rfilename; }
    bool Radio() const { return bassRadio; }
    bool Memory() const { return bassMemory; }
    void SetMemory(bool on) { bassMemory = on; }

    // Fades between items, over `ms` (0 … 3000). perehod starts the fade-out of the playing
    // channel and returns; fading() tells when it has ended (callers wait on their event
    // loop, never in a loop here). perehod2 lets the channel fade out on its own and forgets
    // it, so the next open starts a new one beside it.
    void perehod(int ms);
    bool fading() const;
    void perehod2(int ms);
    void PlayStream(int ms);
    void Play12(int ms);
    void AFTERperehod();

    void ChannelLevel(bool volume_calc);
    int kbps() const;
    int kHz() const;
    int Channels() const;
    QString ChannelsText() const;

    void ProcessPause();
    void ProcessContinue();

    // Why the last open gave no channel (an audio error code; kOk when it gave one).
    int openError() const { return openError_; }
    // The serial number of the open item (a new open increments it).
    quint64 serial() const { return serial_; }

    // Fields, in the player's terms.
    int Rvolume = 100;
    bool Loaded = false;
    bool bassMemory = false;
    const QByteArray* MemoryPointer = nullptr;
    bool Played = false;
    bool Paused = false;
    bool Busy = false;
    bool bassRadio = false;
    QString Rfilename;
    double ProcessPosition = -1.0;
    int ProcessState = -1;
    bool RadioTitleUnicode = true;
    bool FreeOnStop = true;
    audio::Handle Stream = 0;
    audio::Handle Stream2 = 0;
    StereoLevel Channel;
    Id3v1Tag IDv1Tag{};
    QString title;

Q_SIGNALS:
    void OnEndPlay(quint64 serial);
    void OnStop(quint64 serial);
    void OnPlay(quint64 serial);
    void OnFree(quint64 serial);
    void OnReady(quint64 serial);
    void OnChangePosition(quint64 serial);
    void OnTitleChange(quint64 serial);
    void OnServerPlay(quint64 serial);
    void OnServerStop();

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
    bool endHandling_ = true;   // set by every open, cleared by AFTERperehod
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
