// Runs the library's loudness analysis (LoudnessScan, as the player runs it after a scan) over
// a folder's audio files while this program's event loop ticks every 5 ms, as a UI thread would.
// Prints the longest gap between ticks beyond the 5 ms, the 99th percentile, the files measured
// and the process CPU per measured file.
//
// usage: loudness_stall_bench FOLDER [STORE_FILE]
#include "library/loudness_scan.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvex;

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: loudness_stall_bench FOLDER [STORE_FILE]\n");
        return 2;
    }
    const QString store = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/kvx-loudness-bench.list");
    QFile::remove(store); // every run measures everything
    QStringList files;
    const QStringList patterns{QStringLiteral("*.mp3"), QStringLiteral("*.flac"), QStringLiteral("*.ogg"),
                               QStringLiteral("*.opus"), QStringLiteral("*.m4a"), QStringLiteral("*.wav")};
    for (QDirIterator it(QString::fromLocal8Bit(argv[1]), patterns, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    files.sort();

    LoudnessScan scan(store);
    std::vector<double> gaps;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        gaps.push_back(std::max(0.0, clock.nsecsElapsed() / 1e6 - 5.0));
        clock.restart();
    });
    QObject::connect(&scan, &LoudnessScan::finished, &app, &QCoreApplication::quit);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    clock.start();
    tick.start();
    scan.start(files);
    QCoreApplication::exec();
    const double cpu = cpuSeconds() - cpu0;
    std::sort(gaps.begin(), gaps.end());
    const LoudnessProgress p = scan.progress();
    const double worst = gaps.empty() ? 0 : gaps.back();
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    std::printf("files %d measured %d failed %d wall %.1f s cpu %.1f s cpu/file %.1f ms "
                "ui-stall max %.1f ms p99 %.1f ms\n",
                p.total, p.measured, p.failed, wall.elapsed() / 1000.0, cpu,
                p.measured ? cpu * 1000.0 / p.measured : 0.0, worst, p99);
    return 0;
}
