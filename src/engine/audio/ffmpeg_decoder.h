// Decoding through FFmpeg: local files, bytes in memory and network addresses (with ICY
// metadata). The built-in set is limited to the formats the player decodes without a
// plug-in; the decoder plug-in opens everything FFmpeg knows.
#pragma once
#include "engine/audio/decoder.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace korvex::audio {

struct FfmpegOpenOptions {
    bool builtinOnly = true;  // MP3, MP2, MP1, Ogg Vorbis, WAV, AIFF only
    int outRate = 0;          // 0: the source's rate
    bool stereo = true;       // false: keep the source's channel count
    int timeoutMs = 5000;     // network waits
    // Set by another thread to give up an open that is still connecting (a newer open
    // replaced it). Only read while the open runs.
    const std::atomic<bool>* cancel = nullptr;
};

// Reads up to `maxBytes` of an address (play lists behind stream addresses); empty on failure.
std::string fetchSmall(const std::string& url, int timeoutMs, std::size_t maxBytes,
                       const std::atomic<bool>* cancel = nullptr);

// The sample rate of a local file's audio, from its header (nothing is decoded); 0 when the
// file is not one FFmpeg reads.
int probeFileSampleRate(const std::string& path);

class FfmpegDecoder final : public Decoder {
public:
    ~FfmpegDecoder() override;
    // nullptr on failure; `error` gets an audio error code.
    static std::unique_ptr<FfmpegDecoder> openFile(const std::string& path,
                                                   const FfmpegOpenOptions& options, int& error);
    static std::unique_ptr<FfmpegDecoder> openMemory(std::vector<std::uint8_t> bytes,
                                                     const FfmpegOpenOptions& options, int& error);
    static std::unique_ptr<FfmpegDecoder> openUrl(const std::string& url,
                                                  const FfmpegOpenOptions& options, int& error);

    const SourceInfo& info() const override;
    int read(float* out, int frames) override;
    bool seek(double seconds) override;
    std::string metaText() const override;
    std::string icyHeaders() const override;
    std::string title() const override;
    std::int64_t bytesRead() const override;
    void abort() override;
    int outChannels() const;

private:
    struct Impl;
    explicit FfmpegDecoder(std::unique_ptr<Impl> impl);
    static std::unique_ptr<FfmpegDecoder> finishOpen(std::unique_ptr<Impl> impl,
                                                     const FfmpegOpenOptions& options, int& error);
    std::unique_ptr<Impl> d;
};

} // namespace korvex::audio
