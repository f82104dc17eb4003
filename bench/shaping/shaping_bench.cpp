// Cost of the sound-shaping kernels on stereo float audio at 44.1 kHz: the ten-band
// equalizer (budget 20 ns per stereo frame), each effect, the whole chain, the LADSPA
// host, and one spectrum frame (budget 100 µs). "per_frame" is the time per stereo frame.
#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio/shaping/fft.h"
#include "engine/audio/shaping/ladspa_host.h"
#include "engine/audio/shaping/peak_eq.h"
#include "engine/audio/shaping/spectrum_tap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace korvex::audio;

namespace {

constexpr int kRate = 44100;
// Frames per processed block. Each iteration of runEffect and of the whole chain handles 4096
// stereo frames, which is 8192 floats.
constexpr int kBlock = 4096;
constexpr int kBandHz[10] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// The same "smile" curve the sox and ffmpeg comparison uses.
constexpr float kSmile[10] = {4, 3, 2, 1, -1, -1, 1, 2, 3, 4};

// Interleaved stereo white noise in [-0.5, 0.5), frames × 2 floats. It uses a fixed seed, so every
// benchmark sees the same input.
std::vector<float> noise(int frames) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(static_cast<size_t>(frames) * 2);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Frames processed, marked as a rate and inverted, so the report shows seconds per frame instead
// of frames per second. For example, 4096 frames per iteration at 40 µs gives about 9.8 ns per
// frame.
void perFrame(benchmark::State& state, int frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Processes one buffer in place on every iteration, so each pass works on the previous pass's
// output.
void runEffect(benchmark::State& state, Effect& fx) {
    auto buf = noise(kBlock);
    for (auto _ : state) {
        fx.process(buf.data(), kBlock, 2, kRate);
        // Makes the buffer writes count as observed, so the processing cannot be dropped.
        benchmark::ClobberMemory();
        // Keep the signal from decaying into denormals or growing without end.
        for (int i = 0; i < 8; ++i)
            buf[static_cast<size_t>(i)] = 0.25f;
    }
    perFrame(state, kBlock);
}

void BM_TenBands(benchmark::State& state) {
    PeakEq eq;
    for (int i = 0; i < 10; ++i)
        eq.setParameters(PeakEqParams{i, 1.0f, 0.0f, float(kBandHz[i]), kSmile[i], -1});
    runEffect(state, eq);
}
BENCHMARK(BM_TenBands);

void BM_Echo(benchmark::State& state) {
    auto fx = createEffect(EffectType::Echo);
    fx->setParameters(EchoParams{30.0f, 50.0f, 500.0f, 500.0f, false});
    runEffect(state, *fx);
}
BENCHMARK(BM_Echo);

void BM_Flanger(benchmark::State& state) {
    auto fx = createEffect(EffectType::Flanger);
    fx->setParameters(FlangerParams{50.0f, 100.0f, 50.0f, 0.25f, 1, 2.0f, 2});
    runEffect(state, *fx);
}
BENCHMARK(BM_Flanger);

void BM_Reverb(benchmark::State& state) {
    auto fx = createEffect(EffectType::Reverb);
    fx->setParameters(ReverbParams{0.0f, -10.0f, 1000.0f, 0.1f});
    runEffect(state, *fx);
}
BENCHMARK(BM_Reverb);

void BM_WholeChain(benchmark::State& state) {
    EffectChain chain;
    const Handle eq = chain.add(EffectType::PeakEq, 0);
    for (int i = 0; i < 10; ++i)
        chain.setParameters(eq, PeakEqParams{i, 0.7f, 0.0f, float(kBandHz[i]), kSmile[i], -1});
    // These parameters give only their first field; the remaining members take their default
    // values.
    chain.setParameters(chain.add(EffectType::Echo, 1), EchoParams{30.0f});
    chain.setParameters(chain.add(EffectType::Flanger, 1), FlangerParams{50.0f});
    chain.setParameters(chain.add(EffectType::Reverb, 1), ReverbParams{0.0f, -10.0f, 1000.0f, 0.1f});
    auto buf = noise(kBlock);
    // Unlike runEffect, the buffer is not reset between iterations.
    for (auto _ : state) {
        chain.process(buf.data(), kBlock, 2, kRate);
        benchmark::ClobberMemory();
    }
    perFrame(state, kBlock);
}
BENCHMARK(BM_WholeChain);

#ifdef KORVEX_BENCH_LADSPA_PLUGIN
void BM_LadspaGainWidth(benchmark::State& state) {
    // Built only when the plug-in path is defined. If the library cannot be opened, this one
    // benchmark is skipped with an error and the rest of the run continues.
    auto lib = LadspaLibrary::open(KORVEX_BENCH_LADSPA_PLUGIN);
    if (!lib) {
        state.SkipWithError("plug-in not found");
        return;
    }
    // Uses descriptor 0 of the library, with control ports 0 and 1 set before timing starts.
    LadspaEffect fx(lib, 0);
    fx.setControl(0, 0.0f);
    fx.setControl(1, 1.5f);
    runEffect(state, fx);
}
BENCHMARK(BM_LadspaGainWidth);
#endif

void BM_Fft512(benchmark::State& state) {
    Fft512 fft;
    auto in = noise(256); // 512 samples
    float out[256];
    for (auto _ : state) {
        // Fills 256 magnitudes from the 512 input samples, and DoNotOptimize keeps the result
        // live.
        fft.magnitudes(in.data(), out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Fft512)->Unit(benchmark::kMicrosecond);

// What the spectrum does every 30 ms: copy the heard frames out of the tap and transform.
void BM_SpectrumFrame(benchmark::State& state) {
    SpectrumTap tap;
    auto in = noise(kBlock);
    // The tap is filled once before timing. Iterations only read from it, so the push itself is
    // never measured.
    tap.push(in.data(), kBlock, 2, kRate);
    float out[256];
    for (auto _ : state) {
        tap.fft512(out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
