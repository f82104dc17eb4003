/*
 * Makes a throw-away copy of the program folder, writes test tones as WAV files and reads the
 * calling thread's own CPU time. copyShippedData mirrors the source data tree into a target
 * folder, then adds the built decoder plug-ins. writeToneWav fills an interleaved stereo float
 * buffer from a sample function and hands it to the WAV encoder in one write. threadCpuMs reads
 * the per-thread CPU clock. The three functions share no state and can be called in any order.
 */
#include "stall_support.h"

#include "engine/audio/encode/encoder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <vector>

namespace korvex::bench {

void copyShippedData(const QString& to) {
    const QString src = QStringLiteral(KORVEX_SOURCE_DATA_DIR);
    // Only files are listed, searched recursively; each file's folders are recreated by the mkpath
    // below.
    QDirIterator it(src, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // For example, src/a/b.ini becomes to/a/b.ini.
        const QString target = QDir(to).filePath(QDir(src).relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy leaves an existing target untouched.
        QFile::copy(from, target);
        // Owner read and write, so the copy stays changeable even when the source files are
        // read-only.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The decoder plug-ins are built into the program folder, not shipped in data/.
    const QDir built(QStringLiteral(KORVEX_BUILT_PROGRAM_DIR "/plugin"));
    QDir().mkpath(QDir(to).filePath(QStringLiteral("plugin")));
    // Only .so files directly inside plugin are copied, not those in subfolders.
    for (const QFileInfo& so : built.entryInfoList({QStringLiteral("*.so")}, QDir::Files))
        QFile::copy(so.filePath(), QDir(to).filePath(QStringLiteral("plugin/") + so.fileName()));
}

bool writeToneWav(const QString& path, double seconds, const std::function<double(double t)>& sample) {
    const int rate = 44100;
    // Truncates: 0.1 s gives 4410 frames and 30 s gives 1 323 000.
    const int frames = static_cast<int>(seconds * rate);
    // Two floats per frame, left then right, and both channels carry the same value.
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[2 * static_cast<std::size_t>(i)] = samples[2 * static_cast<std::size_t>(i) + 1] =
            static_cast<float>(sample(static_cast<double>(i) / rate));
    const auto wav = audio::makeWavEncoder();
    if (!wav->open(QFile::encodeName(path).toStdString(), rate, 2))
        return false;
    // The count is frames, not floats.
    wav->write(samples.data(), frames);
    wav->close();
    return true;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // For example, 2 s and 500 000 ns gives 2000.5 ms.
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace korvex::bench
