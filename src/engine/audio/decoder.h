// What a channel's decoder thread reads from: a source decoded to interleaved float at the
// mixing rate, stereo. Implementations: FFmpeg (files, memory, addresses), libopenmpt
// (modules), decoder plug-ins, producer callbacks. A decoder is used by one thread at a time.
#pragma once
#include <cstdint>
#include <string>

namespace korvex::audio {

struct SourceInfo {
    int rate = 0;                 // the source's own rate
    int channels = 0;             // the source's own channel count
    double lengthSeconds = -1.0;  // < 0: unknown (live streams)
    std::int64_t fileSize = -1;   // bytes of the file, when there is one
    int ctype = 1;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual const SourceInfo& info() const = 0;
    // Fills up to `frames` stereo frames at the mixing rate; 0 at the end, < 0 on an error.
    virtual int read(float* out, int frames) = 0;
    virtual bool seek(double seconds) = 0;
    // Latest stream metadata text (ICY), empty when none; polled after reads.
    virtual std::string metaText() const { return {}; }
    virtual std::string icyHeaders() const { return {}; }
    virtual std::string title() const { return {}; }
    // Bytes of the source read so far (for file position queries); -1 unknown.
    virtual std::int64_t bytesRead() const { return -1; }
    // Asks a blocking read to give up (another thread; the channel is being freed).
    virtual void abort() {}
};

} // namespace korvex::audio
