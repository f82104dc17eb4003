// Reading a 10 000-entry M3U list whose entries carry "#EXTINF:" lines (so no tag is read),
// against two peers in the same run: reading and splitting the same file alone, and one stat
// per listed file (what any reader that skips missing files pays). Compare the ratios; the
// budget of the whole load is 50 ms.
//
//   playlists_m3u_bench [--benchmark_repetitions=5]
#include "core/text_file.h"
#include "playlists/m3u_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

using namespace korvex;

namespace {

constexpr int kEntries = 10000;

struct Lists {
    QTemporaryDir dir;
    QString local;     // relative paths to files that exist
    QString streams;   // stream addresses

    Lists() {
        QDir().mkpath(dir.filePath(QStringLiteral("music")));
        QByteArray local8 = "#EXTM3U\r\n";
        QByteArray streams8 = "#EXTM3U\r\n";
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray n = QByteArray::number(i);
            QFile(dir.filePath(QStringLiteral("music/track %1.mp3").arg(i))).open(QIODevice::WriteOnly);
            local8 += "#EXTINF:" + QByteArray::number(120 + i % 300) + ",Artist " + n + " - Title " + n + "\r\n";
            local8 += "music\\track " + n + ".mp3\r\n";
            streams8 += "#EXTINF:-1,Station " + n + "\r\nhttp://radio.example/" + n + "\r\n";
        }
        local = dir.filePath(QStringLiteral("local.m3u"));
        streams = dir.filePath(QStringLiteral("streams.m3u"));
        writeFileAtomic(local, local8);
        writeFileAtomic(streams, streams8);
    }
};

Lists& lists() {
    static Lists l;
    return l;
}

std::atomic<int> tagReads{0};

M3UEnvironment countingEnvironment() {
    return M3UEnvironment::local([](const QString&) {
        ++tagReads;
        return TrackInfo{};
    });
}

void BM_ReadAndSplitOnly(benchmark::State& state) {
    for (auto _ : state) {
        TextList list;
        readTextFile(lists().local, list);
        benchmark::DoNotOptimize(list.lines.size());
    }
}
BENCHMARK(BM_ReadAndSplitOnly)->Unit(benchmark::kMillisecond);

// The floor of any reader that checks its entries exist: one stat per file, nothing else.
void BM_StatEachFileOnly(benchmark::State& state) {
    std::vector<std::string> paths;
    for (int i = 0; i < kEntries; ++i)
        paths.push_back(lists().dir.filePath(QStringLiteral("music/track %1.mp3").arg(i)).toStdString());
    for (auto _ : state) {
        int found = 0;
        for (const std::string& p : paths) {
            std::error_code error;
            found += std::filesystem::is_regular_file(p, error) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StatEachFileOnly)->Unit(benchmark::kMillisecond);

void BM_LoadLocalFiles(benchmark::State& state) {
    tagReads = 0;
    int entries = 0;
    for (auto _ : state) {
        M3uList m3u(countingEnvironment());
        m3u.LoadFromFile(lists().local);
        entries = m3u.count();
    }
    state.counters["entries"] = entries;
    state.counters["tag_reads"] = tagReads.load();
}
BENCHMARK(BM_LoadLocalFiles)->Unit(benchmark::kMillisecond);

void BM_LoadStreams(benchmark::State& state) {
    tagReads = 0;
    int entries = 0;
    for (auto _ : state) {
        M3uList m3u(countingEnvironment());
        m3u.LoadFromFile(lists().streams);
        entries = m3u.count();
    }
    state.counters["entries"] = entries;
    state.counters["tag_reads"] = tagReads.load();
}
BENCHMARK(BM_LoadStreams)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
