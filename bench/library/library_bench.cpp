// Library benchmarks, each against its anchor measured in the same run:
//
//   library_bench scan [--repeat N] [--threads N] [--lines FILE] DIR
//     Tag reading of every audio file under DIR by the library's reader (one thread, then
//     all cores) against the bare single-threaded TagLib FileRef loop of taglib-scan.
//     --lines writes the library entry of every file to FILE (UTF-8), followed by a tab and
//     the stream fields a full read gives: two builds of the reader must write the same file.
//   library_bench list [--repeat N] MEDIA_LIST
//     Loading a media.list into the all-songs page columns with the existence checks,
//     against reading and splitting the same file alone.
//
// Figures are medians over the repeats, after one warm-up pass; compare only ratios.
#include "core/fields.h"
#include "core/text_codec.h"
#include "library/tag_reader.h"
#include "library/folder_scan.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/page_columns.h"
#include "library/tag_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace korvex;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cpuNow() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Wall seconds; `cpu` (optional) receives the process CPU seconds of all threads. On a
// machine shared with other work the CPU figure is the steadier one.
double timeIt(const std::function<void()>& f, double* cpu = nullptr) {
    QElapsedTimer t;
    const double c0 = cpuNow();
    t.start();
    f();
    if (cpu)
        *cpu = cpuNow() - c0;
    return t.nsecsElapsed() / 1e9;
}

// The anchor: taglib-scan's loop body, unchanged in substance.
unsigned long long bareTagLib(const std::vector<std::string>& files) {
    unsigned long long check = 0;
    for (const auto& f : files) {
        TagLib::FileRef ref(f.c_str(), true, TagLib::AudioProperties::Fast);
        if (ref.isNull() || !ref.tag())
            continue;
        const TagLib::Tag* t = ref.tag();
        const std::string title = t->title().to8Bit(true), artist = t->artist().to8Bit(true),
                          album = t->album().to8Bit(true), genre = t->genre().to8Bit(true);
        check += title.size() + artist.size() + album.size() + genre.size() + t->year() + t->track();
        if (const TagLib::AudioProperties* ap = ref.audioProperties())
            check += static_cast<unsigned long long>(ap->lengthInMilliseconds() + ap->bitrate());
    }
    return check;
}

bool isAudioCandidate(const QString& path) {
    static const QStringList exts = {
        QStringLiteral(".mp3"), QStringLiteral(".flac"), QStringLiteral(".ogg"), QStringLiteral(".oga"),
        QStringLiteral(".opus"), QStringLiteral(".m4a"), QStringLiteral(".mp4"), QStringLiteral(".aac"),
        QStringLiteral(".wav"), QStringLiteral(".wma"), QStringLiteral(".ape"), QStringLiteral(".wv"),
        QStringLiteral(".mpc"), QStringLiteral(".aif"), QStringLiteral(".aiff")};
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= 0 && exts.contains(path.mid(dot).toLower());
}

// What the reader makes of every file: the entry line the library stores, then every field
// of a full read, so that a change to the reader can be checked for the same results.
bool writeScanLines(const QStringList& paths, const QString& out) {
    const QStringList lines = buildEntryLines(paths, QStringLiteral("<unknown>"));
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        AudioTags t;
        const quint8 format = readAudioTags(paths[i], t, TagDetail::Full);
        const QString fields = QStringList{QString::number(format), QString::number(t.BitRate),
                                           QString::number(t.Channels), t.ChannelMode,
                                           QString::number(t.SampleRate), QString::number(t.Duration),
                                           QString::number(t.FileSize), t.Track, t.Composer, t.lyrics}
                                   .join(u'\t');
        f.write((lines.value(i) + u'\t' + fields + u'\n').toUtf8());
    }
    return f.commit();
}

int scanBench(const QString& dir, int repeat, int threads, const QString& linesFile) {
    QStringList paths;
    const double walk = timeIt([&] {
        for (const QString& p : walkFolder(dir))
            if (isAudioCandidate(p))
                paths << p;
    });
    std::vector<std::string> files;
    for (const QString& p : paths)
        files.push_back(QFile::encodeName(p).toStdString());
    const int n = static_cast<int>(paths.size());
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    std::printf("scan: %d audio files under %s (walk %.3f s), %d cores\n", n, qPrintable(dir), walk,
                threads);
    if (!linesFile.isEmpty()) {
        if (!writeScanLines(paths, linesFile)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(linesFile));
            return 1;
        }
        std::printf("  entry lines written to %s\n", qPrintable(linesFile));
    }

    auto ours = [&](int t) {
        TagScanOptions o;
        o.threads = t;
        const auto r = readTagsParallel(paths, o);
        return static_cast<int>(std::count_if(r.begin(), r.end(), [](const TagResult& x) { return x.format != FormatNone; }));
    };
    int accepted = 0;
    unsigned long long check = 0;
    // Warm-up: page cache and TagLib's lazily built tables.
    check += bareTagLib(files);
    accepted = ours(threads);

    std::vector<double> anchor, one, all, anchorCpu, oneCpu, allCpu;
    double cpu = 0;
    for (int i = 0; i < repeat; ++i) {
        anchor.push_back(timeIt([&] { check += bareTagLib(files); }, &cpu));
        anchorCpu.push_back(cpu);
        one.push_back(timeIt([&] { accepted = ours(1); }, &cpu));
        oneCpu.push_back(cpu);
        all.push_back(timeIt([&] { accepted = ours(threads); }, &cpu));
        allCpu.push_back(cpu);
    }
    const double a = median(anchor), o = median(one), m = median(all);
    const double ac = median(anchorCpu), oc = median(oneCpu), mc = median(allCpu);
    std::printf("  bare TagLib loop, 1 thread : %8.0f files/s (%.3f s)\n", n / a, a);
    std::printf("  library reader, 1 thread   : %8.0f files/s (%.3f s)  ratio %.2f of the anchor\n", n / o, o, a / o);
    std::printf("  library reader, %d threads  : %8.0f files/s (%.3f s)  ratio %.2fx the anchor, %.2f per core\n",
                threads, n / m, m, a / m, a / m / threads);
    std::printf("  CPU seconds: anchor %.3f, reader 1 thread %.3f (ratio %.2f), %d threads %.3f "
                "(ratio %.2f per CPU second; %.2f cores busy)\n",
                ac, oc, ac / oc, threads, mc, ac / mc, mc / m);
    std::printf("  accepted as playable: %d of %d (check %llu)\n", accepted, n, check);
    if (qEnvironmentVariableIsSet("LIBRARY_BENCH_REJECTED")) {
        TagScanOptions o;
        const auto r = readTagsParallel(paths, o);
        for (int i = 0; i < n; ++i)
            if (r[static_cast<size_t>(i)].format == FormatNone)
                std::printf("rejected\t%s\n", qPrintable(paths[i]));
    }
    return 0;
}

int listBench(const QString& file, int repeat) {
    // Warm-up.
    LibraryColumns cols = loadAllSongsColumns(file);
    std::vector<double> plain, full;
    qsizetype lines = 0, fields = 0;
    for (int i = 0; i < repeat; ++i) {
        plain.push_back(timeIt([&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QStringList l = splitLines(decodeText(f.readAll()).text);
            lines = l.size();
            fields = 0;
            for (const QString& s : l)
                fields += SplitFields(s).size();
        }));
        full.push_back(timeIt([&] { cols = loadAllSongsColumns(file); }));
    }
    const double p = median(plain), f = median(full);
    std::printf("list: %lld lines (%lld fields), %lld rows with an existing file\n",
                static_cast<long long>(lines), static_cast<long long>(fields),
                static_cast<long long>(cols.size()));
    std::printf("  read + split only            : %.3f s\n", p);
    std::printf("  page columns + existence     : %.3f s  (%.2fx the plain read)\n", f, f / p);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 5, threads = 0;
    QString linesFile;
    for (int i = 0; i < args.size() - 1;) {
        if (args[i] == QLatin1String("--repeat")) {
            repeat = std::max(1, args[i + 1].toInt());
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--threads")) {
            threads = args[i + 1].toInt();
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--lines")) {
            linesFile = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() == 2 && args[0] == QLatin1String("scan"))
        return scanBench(args[1], repeat, threads, linesFile);
    if (args.size() == 2 && args[0] == QLatin1String("list"))
        return listBench(args[1], repeat);
    std::fprintf(stderr, "usage: library_bench scan [--repeat N] [--threads N] [--lines FILE] DIR\n"
                         "       library_bench list [--repeat N] MEDIA_LIST\n");
    return 2;
}
