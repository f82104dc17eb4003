// Time from ShapedStreamPlayer::Play (open included) to the first non-silent sample handed to the
// output, for a local file. usage: first_sample FILE OUTPUT [RUNS]; prints the median in ms.
#include "engine/audio/audio.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "core/program_folder.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

using namespace korvex;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Built outside the program folder: the decoder plug-ins are read from the built one.
    if (!qEnvironmentVariableIsSet("KORVEX_HOME"))
        ProgramFolder::setPath(QStringLiteral(KORVEX_BUILT_PROGRAM_DIR));
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_sample FILE OUTPUT [RUNS]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The output name reaches the engine only through this variable, which is set before the
    // player is made.
    qputenv("KORVEX_AUDIO_OUTPUT", argv[2]);
    // The default is 11 runs. A zero, negative or non-numeric count gives 1, because atoi yields 0
    // and max lifts it.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    ShapedStreamPlayer player;
    if (!StreamPlayer::startError().isEmpty()) {
        std::fprintf(stderr, "no sound: %s\n", qPrintable(StreamPlayer::startError()));
        return 1;
    }
    // Holds the tick count of the first loud sample, or 0 while none has been seen. The tap writes
    // it and the loop polls it, hence atomic.
    std::atomic<std::int64_t> firstAt{0};
    // Samples arrive interleaved, so frames times channels values are checked. The first one above
    // 1e-4 in magnitude stamps the time, and later buffers return at once.
    audio::setOutputTap([&](const float* s, int frames, int channels, int) {
        if (firstAt.load() != 0)
            return;
        for (int i = 0; i < frames * channels; ++i)
            if (std::fabs(s[i]) > 1e-4f) {
                firstAt = Clock::now().time_since_epoch().count();
                return;
            }
    });
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        player.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let the output idle
        // Cleared after the idle pause, so sound still draining from the previous run cannot stamp
        // this one.
        firstAt = 0;
        const auto t0 = Clock::now();
        player.play(file);
        if (!player.channel) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
        while (firstAt.load() == 0 && Clock::now() - t0 < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The tick count becomes a clock duration again, less t0's offset from the epoch: for
        // example, 3.0045 s minus 3.0000 s gives 4.5 ms.
        const double d = std::chrono::duration<double, std::milli>(
            Clock::duration(firstAt.load()) - t0.time_since_epoch()).count();
        ms.push_back(d);
    }
    audio::setOutputTap({});
    // Once sorted, index size/2 is the median: 11 runs give index 5.
    std::sort(ms.begin(), ms.end());
    std::printf("first sample after Play (%s): median %.1f ms (min %.1f, max %.1f, %d runs)\n", argv[2],
                ms[ms.size() / 2], ms.front(), ms.back(), runs);
    player.reset();
    AudioLibrary::stop();
    return 0;
}
