// File encoders for recordings: interleaved float samples in, a WAV or MP3 file out.
// Plain C++; an encoder is used by one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace korvex::audio {

enum class EncoderKind { Wav = 0, Mp3 = 1 };

class Encoder {
public:
    virtual ~Encoder() = default;
    // Creates the file. False (with `error()`) when it cannot be created.
    virtual bool open(const std::string& path, int rate, int channels) = 0;
    // Whether open() only creates a new file and fails (systemError() EEXIST) where one exists
    // already, instead of writing over it. Off by default.
    void setCreateNew(bool on) { createNew_ = on; }
    // The system's error number of the last failed open, 0 when it was not the file.
    int systemError() const { return systemError_; }
    // Appends frames of interleaved float samples (nominal range -1..1). False on a write error.
    virtual bool write(const float* samples, int frames) = 0;
    // Finishes the file (headers, last frames). False when the file could not be completed.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    const std::string& error() const { return error_; }
    std::uint64_t framesWritten() const { return frames_; }

protected:
    // fopen mode for a file written from its start: "x" makes the create exclusive.
    const char* writeMode(bool readBack) const {
        if (createNew_)
            return readBack ? "w+xb" : "wxb";
        return readBack ? "w+b" : "wb";
    }

    std::string error_;
    bool createNew_ = false;
    int systemError_ = 0;
    std::uint64_t frames_ = 0;
};

// PCM WAV, 16-bit (the sizes in the header are written on close, and kept right while
// recording so a file cut short by a crash still plays).
std::unique_ptr<Encoder> makeWavEncoder();
// MP3 through libmp3lame with the "standard" VBR preset; `floatInput` feeds LAME the float
// samples directly instead of 16-bit ones.
std::unique_ptr<Encoder> makeMp3Encoder(bool floatInput);
std::unique_ptr<Encoder> makeEncoder(EncoderKind kind, bool floatInput);

} // namespace korvex::audio
