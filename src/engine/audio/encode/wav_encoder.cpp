/*
 * Writes 16-bit little-endian PCM WAV files from float samples. open() creates the file with a
 * 44-byte header that claims no data. Each write() converts and appends a block; after about a
 * second of audio, it also rewrites the header with the sizes so far and returns to the end of the
 * file. close() writes the final header. A file cut short between refreshes still has a valid
 * header that covers all but its last second or so.
 */
#include "engine/audio/encode/encoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace korvex::audio {
namespace {

// Little-endian byte writers: put32(p, 0x12345678) stores 78 56 34 12.
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

class WavEncoder final : public Encoder {
public:
    ~WavEncoder() override { close(); }

    bool open(const std::string& path, int rate, int channels) override {
        close();
        frames_ = 0;
        systemError_ = 0;
        file_ = std::fopen(path.c_str(), writeMode(false));
        if (!file_) {
            systemError_ = errno;
            error_ = std::strerror(systemError_);
            return false;
        }
        rate_ = rate;
        channels_ = channels;
        return writeHeader();
    }

    bool write(const float* samples, int frames) override {
        if (!file_)
            return false;
        // n counts samples across all channels, and each becomes two bytes, so 512 stereo frames
        // fill 2048 bytes.
        const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
        buffer_.resize(n * 2);
        for (std::size_t i = 0; i < n; ++i) {
            const float s = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
            const auto v = static_cast<std::int16_t>(std::lrint(s * 32767.0f));
            put16(&buffer_[2 * i], static_cast<std::uint16_t>(v));
        }
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            error_ = std::strerror(errno);
            return false;
        }
        frames_ += static_cast<std::uint64_t>(frames);
        // Keep the header true about once a second of audio, so an interrupted recording
        // is still a valid file.
        sinceHeader_ += frames;
        // At 44100 Hz in 1024-frame blocks, the header is refreshed every 44th block (45056
        // frames). writeHeader leaves the position just after the header, hence the seek back to
        // the end.
        if (sinceHeader_ >= rate_) {
            sinceHeader_ = 0;
            return writeHeader() && std::fseek(file_, 0, SEEK_END) == 0;
        }
        return true;
    }

    bool close() override {
        if (!file_)
            return true;
        // The header, flush and fclose all run even if an earlier step fails, so the handle is
        // always released.
        bool ok = writeHeader();
        ok = std::fflush(file_) == 0 && ok;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok && error_.empty())
            error_ = std::strerror(errno);
        return ok;
    }

    bool isOpen() const override { return file_ != nullptr; }

private:
    bool writeHeader() {
        const std::uint64_t dataBytes64 = frames_ * static_cast<std::uint64_t>(channels_) * 2;
        // Capped so that the RIFF size 36 + dataBytes still fits in 32 bits; a longer recording
        // keeps its data, but the header sizes stop growing.
        const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes64, 0xFFFFFFFFull - 36));
        unsigned char h[44];
        std::memcpy(h, "RIFF", 4);
        put32(h + 4, 36 + dataBytes);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(h + 16, 16);
        put16(h + 20, 1); // PCM
        put16(h + 22, static_cast<std::uint32_t>(channels_));
        put32(h + 24, static_cast<std::uint32_t>(rate_));
        // Byte rate, then block align: 48000 Hz stereo gives 192000 and 4.
        put32(h + 28, static_cast<std::uint32_t>(rate_ * channels_ * 2));
        put16(h + 32, static_cast<std::uint32_t>(channels_ * 2));
        put16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        put32(h + 40, dataBytes);
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, 44, file_) != 44) {
            error_ = std::strerror(errno);
            return false;
        }
        return true;
    }

    std::FILE* file_ = nullptr;
    int rate_ = 44100;
    int channels_ = 2;
    int sinceHeader_ = 0;
    std::vector<unsigned char> buffer_;
};

} // namespace

std::unique_ptr<Encoder> makeWavEncoder() {
    return std::make_unique<WavEncoder>();
}

// floatInput reaches only the MP3 encoder; any kind other than Wav gives MP3.
std::unique_ptr<Encoder> makeEncoder(EncoderKind kind, bool floatInput) {
    return kind == EncoderKind::Wav ? makeWavEncoder() : makeMp3Encoder(floatInput);
}

} // namespace korvex::audio
