// Runs the ten-band equalizer over a 16-bit PCM WAV file and throws the result away, so
// its cost can be set beside sox and ffmpeg doing the same to the same file.
// usage: korvex_eq_file FILE.wav [--no-eq]
#include "engine/audio/shaping/peak_eq.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace korvex::audio;

namespace {

// Format fields read from the fmt chunk. dataSize holds the data chunk's declared length in bytes.
struct WavFormat {
    int channels = 0, rate = 0, bits = 0;
    long dataSize = 0;
};

// Checks the 12-byte RIFF/WAVE header, then walks the chunks: it reads channels, rate and bits
// from fmt, skips any other chunk, and stops at data. On true the file position sits at the first
// sample byte. It returns false on a short read, a fmt chunk under 16 bytes, or a data chunk whose
// format is not 16-bit.
bool readHeader(std::FILE* f, WavFormat& w) {
    char riff[12];
    if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4))
        return false;
    for (;;) {
        char id[4];
        std::uint32_t size;
        if (std::fread(id, 1, 4, f) != 4 || std::fread(&size, 4, 1, f) != 1)
            return false;
        if (!std::memcmp(id, "fmt ", 4)) {
            std::vector<unsigned char> fmt(size);
            if (std::fread(fmt.data(), 1, size, f) != size || size < 16)
                return false;
            // Little-endian fields at fixed offsets in fmt: channel count at 2, sample rate at 4
            // to 7, bits per sample at 14.
            w.channels = fmt[2] | fmt[3] << 8;
            w.rate = static_cast<int>(fmt[4] | fmt[5] << 8 | fmt[6] << 16 | static_cast<unsigned>(fmt[7]) << 24);
            w.bits = fmt[14] | fmt[15] << 8;
        } else if (!std::memcmp(id, "data", 4)) {
            w.dataSize = size;
            return w.channels > 0 && w.bits == 16;
        } else if (std::fseek(f, size + (size & 1), SEEK_CUR) != 0) {
            return false;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex_eq_file FILE.wav [--no-eq]\n");
        return 2;
    }
    // The equalizer runs unless the second argument is exactly --no-eq. That option measures
    // reading and conversion alone as a baseline.
    const bool eqOn = !(argc > 2 && !std::strcmp(argv[2], "--no-eq"));
    std::FILE* f = std::fopen(argv[1], "rb");
    WavFormat w;
    if (!f || !readHeader(f, w)) {
        std::fprintf(stderr, "not a 16-bit PCM WAV file: %s\n", argv[1]);
        return 1;
    }
    PeakEq eq;
    const int hz[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const float gain[10] = {4, 3, 2, 0, -1, -1, 0, 2, 3, 4};
    for (int i = 0; i < 10; ++i)
        eq.setParameters(PeakEqParams{i, 1.0f, 0.0f, float(hz[i]), gain[i], -1});
    constexpr int kFrames = 4096;
    std::vector<std::int16_t> pcm(static_cast<size_t>(kFrames) * w.channels);
    std::vector<float> buf(pcm.size());
    double sink = 0.0;
    size_t got;
    // fread counts whole frames of 2 bytes × channels, so a trailing partial frame is dropped. The
    // last block may hold fewer than 4096 frames.
    while ((got = std::fread(pcm.data(), 2 * static_cast<size_t>(w.channels), kFrames, f)) > 0) {
        const size_t n = got * static_cast<size_t>(w.channels);
        for (size_t i = 0; i < n; ++i)
            buf[i] = pcm[i] * (1.0f / 32768.0f);
        if (eqOn)
            eq.process(buf.data(), static_cast<int>(got), w.channels, w.rate);
        // One processed sample per block flows into sink, so the equalizer's output counts as
        // used.
        sink += buf[0];
    }
    std::fclose(f);
    return sink == 12345.678 ? 3 : 0; // keeps the work from being optimised away
}
