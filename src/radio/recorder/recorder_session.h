// One channel being recorded: the tap on the channel, the sample queue and the writer thread
// that feeds the encoders. Files are opened and closed through the queue, in line with the
// samples, so consecutive files join without a gap or an overlap.
//
// Threads: the commands (attach, openFile, closeFile, detach) come from the owner's thread.
// The tap runs on the audio layer's output thread and only queues a copy of the samples.
// attach's `onChannelFreed` runs on the layer's notification thread (the channel's "freed"
// sync); `onWriteError` runs on the writer thread. Neither may touch the owner's objects
// directly: the recorder hands both on to its own thread with a queued call.
#pragma once
#include "engine/audio/audio_types.h"
#include "engine/audio/encode/encoder.h"

#include <functional>
#include <memory>
#include <string>

namespace korvex {

class RecorderSession {
public:
    explicit RecorderSession(audio::Handle channel);
    ~RecorderSession();
    RecorderSession(const RecorderSession&) = delete;
    RecorderSession& operator=(const RecorderSession&) = delete;

    // Installs the tap and the "freed" notification. False when the channel is gone.
    bool attach(std::function<void()> onChannelFreed, std::function<void(std::string)> onWriteError);
    // Hands an opened encoder to the writer: samples from the last close on go into it.
    // `rate` and `channels` are the format the encoder was opened with.
    // `titleTag` (UTF-8), when not empty, is written into the file once it is closed.
    void openFile(std::unique_ptr<audio::Encoder> encoder, const std::string& path,
                  audio::EncoderKind kind, bool floatInput, int rate, int channels,
                  const std::string& titleTag = {});
    // Closes the file. `backFrames`: the last that many frames handed over already belong to
    // the next file (a title heard a moment ago); the writer holds the newest samples back
    // for a while so that such a cut can still fall where the title began.
    void closeFile(std::int64_t backFrames = 0);
    // Removes the tap, writes out what is queued, closes the file and ends the thread.
    void detach();

    audio::Handle channel() const { return channel_; }
    bool channelFreed() const;
    // Whether the file opened last may already hold sound (false: nothing written to it yet).
    bool fileHasSound() const;

    struct Shared;

private:
    audio::Handle channel_;
    audio::Handle tap_ = 0;
    audio::Handle freeSync_ = 0;
    std::shared_ptr<Shared> shared_;
};

} // namespace korvex
