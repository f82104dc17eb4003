// Test media made in code and analysis of what the outputs wrote.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::test {

// Interleaved 16-bit PCM WAV of a sine (amplitude 0..1).
void writeToneWav(const std::string& path, double hz, double seconds, int rate = 44100,
                  int channels = 2, double amplitude = 0.5);
std::vector<std::uint8_t> toneWavBytes(double hz, double seconds, int rate = 44100,
                                       int channels = 2, double amplitude = 0.5);
// A 16-bit PCM WAV of the given interleaved samples.
std::vector<std::uint8_t> pcmWavBytes(const std::vector<std::int16_t>& samples, int rate, int channels);
// A tone encoded by libavcodec into `format` ("flac", "mp3" needs an encoder present).
bool writeToneEncoded(const std::string& path, const char* format, double hz, double seconds,
                      int rate = 44100);
// A 4-channel "M.K." module: one square-wave sample played for a few rows.
std::vector<std::uint8_t> tinyModule();
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Stereo samples read from a 16-bit PCM WAV file (what the wav-file output writes).
struct Pcm {
    int rate = 0;
    std::vector<float> left, right;
    std::size_t frames() const { return left.size(); }
};
Pcm readWav(const std::string& path);

// Frequency of a span by zero crossings.
double zeroCrossingHz(const std::vector<float>& s, std::size_t from, std::size_t count, int rate);
// Power of one frequency (Goertzel), normalised so a full-scale sine gives ~1.
double goertzel(const std::vector<float>& s, std::size_t from, std::size_t count, int rate, double hz);
double rmsDb(const std::vector<float>& s, std::size_t from, std::size_t count);
// First and last index whose magnitude exceeds `threshold`; npos when silent.
std::size_t firstLoud(const std::vector<float>& s, float threshold = 0.01f);
std::size_t lastLoud(const std::vector<float>& s, float threshold = 0.01f);

} // namespace korvex::test
