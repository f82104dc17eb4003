// One channel: its decoder thread filling a ring buffer of stereo float at the mixing
// rate, its transport state, attributes with sample-accurate slides, DSP chain, taps,
// notifications and recent-sample history.
//
// Threads and locks: `mutex_` guards ring, state, positions, attributes, syncs, meta and
// history; the decoder thread, the output thread (mix) and API callers take it briefly.
// `procMutex_` guards the DSP and tap lists and is held while they run on the output thread
// (so a DSP callback must not add or remove DSPs of its own channel).
#pragma once
#include "engine/audio/audio.h"
#include "engine/audio/decoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvex::audio {

// What a channel needs from the layer around it.
class ChannelHost {
public:
    virtual ~ChannelHost() = default;
    virtual void post(std::function<void()> task) = 0;  // to the notification thread
    virtual void freeLater(Handle channel) = 0;         // free from the notification thread
    virtual void wakeOutput() = 0;                       // a channel started playing
    virtual Handle newHandle() = 0;
    virtual int config(Config option) = 0;
    // Frames between the mixer and the ear (the output device's buffer).
    virtual std::int64_t outputLatencyFrames() { return 0; }
};

struct Ramp {
    float value = 1.0f;
    float target = 1.0f;
    double step = 0.0;
    std::int64_t remaining = 0;  // frames left; 0 = not sliding
    bool freeAtEnd = false;
};

class Channel : public std::enable_shared_from_this<Channel> {
public:
    Channel(ChannelHost& host, Handle handle, std::uint32_t flags, int outRate,
            std::unique_ptr<Decoder> decoder, bool network);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Starts the decoder thread (it fills the buffer while the channel is stopped).
    void start();
    // Stops the decoder thread; the channel plays no more.
    void shutdown();
    // Fires the free notifications (the channel is gone from the registry).
    void notifyFreed();

    Handle handle() const { return handle_; }
    std::uint32_t flags() const { return flags_; }
    const SourceInfo& info() const { return info_; }
    bool isCapture() const { return capture_; }
    void markCapture(int rate, int channels) {
        capture_ = true;
        state_ = kPlaying;
        info_.rate = rate;
        info_.channels = channels;
        info_.ctype = 6;
    }

    bool play(bool restart);
    bool pause();
    bool stop();
    int active();

    double positionSeconds();
    bool setPositionSeconds(double seconds, int& error);
    std::int64_t bytesRead();

    void setAttribute(Attrib a, float value);
    float attribute(Attrib a);
    void slideAttribute(Attrib a, float value, int ms);
    bool isSliding(Attrib a);

    std::uint32_t level();
    int recentData(float* out, int frames);
    std::string meta();
    // Frames handed to the taps since the title now heard began (0 before the first one).
    std::int64_t framesSinceTitle();
    std::string icyHeaders() const { return icy_; }
    std::string title() const { return title_; }
    // The 128 bytes of an ID3v1 tag, set once before start(); empty when there is none.
    void setId3(std::string tag) { id3_ = std::move(tag); }
    const std::string& id3() const { return id3_; }

    Handle addSync(SyncType type, SyncProc proc);
    bool removeSync(Handle sync);
    Handle addDsp(DspProc proc, int priority);
    bool removeDsp(Handle dsp);
    Handle addTap(TapProc proc);
    bool removeTap(Handle tap);

    // Output thread: adds this channel's next `frames` frames to `out`. `fast`: the output
    // runs as fast as it is read, so wait for data instead of playing silence.
    void mixInto(float* out, int frames, bool fast);
    bool isPlaying();
    // Capture thread: what was recorded (stereo or mono interleaved at `rate`).
    void deliverCaptured(const float* samples, int frames, int channels, int rate);

private:
    struct Sync { Handle handle; SyncType type; SyncProc proc; };
    struct Dsp { Handle handle; int priority; DspProc proc; };
    struct Tap { Handle handle; TapProc proc; };

    void decodeLoop();
    void fire(SyncType type, std::uint32_t data);  // mutex_ held
    void remember(const float* stereo, int frames);  // mutex_ held
    // A title read with the chunk now decoded waits until its first frame is heard.
    void queueTitle(std::string text);                // mutex_ held
    void announceHeardTitles();                      // mutex_ held
    void flushPendingTitles();                       // mutex_ held; the buffer was dropped
    std::size_t freeFrames() const { return capacity_ - count_; }
    // Free frames at which the mixer wakes a sleeping decoder.
    std::int64_t refillFrames() const;
    // Output thread, mutex_ held: waits until `need` frames are buffered (or the channel ends,
    // stops or goes), asking the decoder to wake it at `wake` frames; `limit` 0 waits without
    // a deadline. false when the deadline passed first.
    bool waitForData(std::unique_lock<std::mutex>& lock, std::int64_t need, std::int64_t wake,
                     std::chrono::milliseconds limit);
    std::int64_t prebufFrames() const;
    Ramp& ramp(Attrib a) { return a == Attrib::Pan ? pan_ : vol_; }

    ChannelHost& host_;
    const Handle handle_;
    const std::uint32_t flags_;
    const int outRate_;
    const bool network_;
    bool capture_ = false;
    std::unique_ptr<Decoder> decoder_;
    SourceInfo info_;
    std::string icy_, title_, id3_;

    std::mutex mutex_;
    std::condition_variable decoderCv_;  // the decoder thread waits for room or a seek
    std::condition_variable dataCv_;     // the fast output waits for data
    // Left uninitialised: only frames the decoder wrote are ever read, and a buffer of a few
    // seconds is not worth zeroing (nor its pages faulting in) for a channel that may never play.
    std::unique_ptr<float[]> ring_;
    std::size_t capacity_ = 0, readPos_ = 0, count_ = 0;
    bool eof_ = false, quit_ = false, seekPending_ = false;
    double seekTarget_ = 0.0;
    std::uint64_t generation_ = 0;
    int state_ = kStopped;
    bool buffering_ = false;
    // Who sleeps on which condition: the other side notifies only then, and only once the
    // sleeper's wish is met (decoder: room for a refill; output: `dataWanted_` frames).
    bool decoderWaiting_ = false, outputWaiting_ = false;
    std::int64_t dataWanted_ = 0;
    // Nothing mixed since the last start or move: a real-time output waits for the first chunk.
    bool awaitingFirst_ = true;
    double basePos_ = 0.0;
    std::int64_t consumed_ = 0;
    Ramp vol_, pan_;
    std::vector<Sync> syncs_;
    std::string meta_;
    // Titles on their way through the buffer, by the frame (counted over the channel's life,
    // seeks included) where they begin. `mixed_` counts frames taken by the mixer, `tapped_`
    // those the taps have seen, `titleFrame_` where the title now heard began.
    struct PendingTitle { std::int64_t frame; std::string text; };
    std::vector<PendingTitle> titles_;
    std::int64_t mixed_ = 0;
    std::atomic<std::int64_t> tapped_{0};
    std::int64_t titleFrame_ = -1;
    std::vector<float> history_;
    std::size_t historyPos_ = 0;
    std::atomic<std::int64_t> bytesRead_{0};

    std::mutex procMutex_;
    std::vector<Dsp> dsps_;
    std::vector<Tap> taps_;
    std::vector<float> scratch_;

    std::thread thread_;
};

} // namespace korvex::audio
