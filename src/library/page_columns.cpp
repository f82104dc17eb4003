#include "library/page_columns.h"

#include "library/library_files.h"

#include <QFile>
#include <QThread>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace korvex {
namespace {

bool isExistingFile(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void buildRange(const QStringList& lines, qsizetype from, qsizetype to, LibraryColumns& out) {
    for (qsizetype i = from; i < to; ++i) {
        const QString& line = lines[i];
        // title|artist|album|genre|year|path|duration; a path may itself hold "|".
        qsizetype cut[5];
        qsizetype at = -1;
        bool ok = true;
        for (int k = 0; k < 5 && ok; ++k) {
            at = line.indexOf(u'|', at + 1);
            ok = at >= 0;
            cut[k] = at;
        }
        if (!ok)
            continue;
        const qsizetype last = line.lastIndexOf(u'|');
        const bool hasDuration = last > cut[4];
        const QString path = hasDuration ? line.mid(cut[4] + 1, last - cut[4] - 1) : line.mid(cut[4] + 1);
        if (!isExistingFile(path))
            continue;
        out.ViewTitles.append(line.left(cut[0]));
        out.ViewArtists.append(line.mid(cut[0] + 1, cut[1] - cut[0] - 1));
        out.ViewAlbums.append(line.mid(cut[1] + 1, cut[2] - cut[1] - 1));
        out.ViewGenres.append(line.mid(cut[2] + 1, cut[3] - cut[2] - 1));
        out.ViewYears.append(line.mid(cut[3] + 1, cut[4] - cut[3] - 1));
        out.ViewPaths.append(path);
        out.ViewDurations.append(hasDuration ? line.mid(last + 1) : QString());
    }
}

} // namespace

void LibraryColumns::clear() {
    *this = LibraryColumns{};
}

void LibraryColumns::append(const LibraryColumns& o) {
    ViewTitles += o.ViewTitles;
    ViewArtists += o.ViewArtists;
    ViewAlbums += o.ViewAlbums;
    ViewGenres += o.ViewGenres;
    ViewYears += o.ViewYears;
    ViewPaths += o.ViewPaths;
    ViewDurations += o.ViewDurations;
}

LibraryColumns buildAllSongsColumns(const QStringList& lines) {
    const qsizetype n = lines.size();
    const int threads = n < 2000 ? 1 : std::max(1, QThread::idealThreadCount());
    std::vector<LibraryColumns> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&, t] { buildRange(lines, n * t / threads, n * (t + 1) / threads, parts[t]); });
    buildRange(lines, 0, n / threads, parts[0]);
    for (auto& h : helpers)
        h.join();
    LibraryColumns out = std::move(parts[0]);
    for (size_t t = 1; t < parts.size(); ++t)
        out.append(parts[t]);
    return out;
}

LibraryColumns loadAllSongsColumns() {
    return buildAllSongsColumns(readUtf16List(LibraryFile::path(LibraryFile::media())));
}

} // namespace korvex
