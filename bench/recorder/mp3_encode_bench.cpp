// MP3 encoding speed of the recorder's encoder: seconds of audio encoded per CPU second
// ("× real time" on one core), on a minute of generated music-like stereo audio.
#include "engine/audio/encode/encoder.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "/tmp/korvex-mp3-bench.mp3";
    const int rate = 44100, seconds = 60;
    // Interleaved stereo: 60 s × 44100 frames × 2 channels = 5 292 000 floats, with left at index
    // 2i and right at 2i+1.
    std::vector<float> pcm(static_cast<std::size_t>(rate) * seconds * 2);
    // A fixed seed, so every run encodes the same samples and timings can be compared across runs.
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (std::size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        const float tone = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) +
                                              0.2 * std::sin(2 * M_PI * 1375 * t + std::sin(t)));
        pcm[2 * i] = tone + noise(rng);
        pcm[2 * i + 1] = 0.8f * tone + noise(rng);
    }
    // One pass for each input kind the encoder factory takes, and both passes encode the same
    // buffer to the same output path.
    for (const bool floatInput : {true, false}) {
        auto enc = korvex::audio::makeMp3Encoder(floatInput);
        if (!enc->open(out, rate, 2)) {
            std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), enc->error().c_str());
            return 1;
        }
        // std::clock measures this process's CPU time rather than wall time, which is why the
        // result is "× real time" on one core.
        const std::clock_t start = std::clock();
        // Blocks of 4410 frames (0.1 s). The 2 646 000 frames divide into exactly 600 blocks, so
        // no partial block is left over.
        for (std::size_t at = 0; at < pcm.size() / 2; at += 4410)
            enc->write(pcm.data() + at * 2, 4410);
        enc->close();
        const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("mp3 standard preset, %s input: %.1f s of audio in %.2f CPU s = %.1fx real time\n",
                    floatInput ? "float" : "16-bit", static_cast<double>(seconds), cpu, seconds / cpu);
    }
    return 0;
}
