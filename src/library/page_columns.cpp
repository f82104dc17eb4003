#include "library/page_columns.h"

#include "core/text_codec.h"
#include "library/library_files.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace korvex {
namespace {

// Existence checks grouped by folder: one directory listing answers for all the files a
// folder holds, instead of one path lookup per file. A library list names its files folder
// by folder, so the last folder listed is nearly always the one asked about next.
class ExistenceCache {
public:
    bool isExistingFile(QStringView path) {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        const QStringView dir = path.left(slash);
        if (!valid_ || dir != QStringView(dir_)) {
            dir_ = dir.toString();
            list(dir_);
        }
        const QByteArray name = path.mid(slash + 1).toUtf8();
        return std::binary_search(names_.cbegin(), names_.cend(), name);
    }

private:
    void list(const QString& dir) {
        valid_ = true;
        names_.clear();
        const QByteArray local = QFile::encodeName(dir);
        DIR* d = ::opendir(local.constData());
        if (!d)
            return;
        const int fd = ::dirfd(d);
        while (const dirent* e = ::readdir(d)) {
            bool regular = e->d_type == DT_REG;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st;
                regular = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (regular)
                names_.push_back(QByteArray(e->d_name));
        }
        ::closedir(d);
        std::sort(names_.begin(), names_.end());
    }

    QString dir_;
    bool valid_ = false;
    std::vector<QByteArray> names_;
};

// title|artist|album|genre|year|path|duration; a path may itself hold "|".
void addLine(QStringView line, ExistenceCache& exists, LibraryColumns& out) {
    qsizetype cut[5];
    qsizetype at = -1;
    for (int k = 0; k < 5; ++k) {
        at = line.indexOf(u'|', at + 1);
        if (at < 0)
            return;
        cut[k] = at;
    }
    const qsizetype last = line.lastIndexOf(u'|');
    const bool hasDuration = last > cut[4];
    const QStringView path = hasDuration ? line.mid(cut[4] + 1, last - cut[4] - 1) : line.mid(cut[4] + 1);
    if (!exists.isExistingFile(path))
        return;
    out.ViewTitles.append(line.left(cut[0]).toString());
    out.ViewArtists.append(line.mid(cut[0] + 1, cut[1] - cut[0] - 1).toString());
    out.ViewAlbums.append(line.mid(cut[1] + 1, cut[2] - cut[1] - 1).toString());
    out.ViewGenres.append(line.mid(cut[2] + 1, cut[3] - cut[2] - 1).toString());
    out.ViewYears.append(line.mid(cut[3] + 1, cut[4] - cut[3] - 1).toString());
    out.ViewPaths.append(path.toString());
    out.ViewDurations.append(hasDuration ? line.mid(last + 1).toString() : QString());
}

// Runs `work(part, from, to)` over [0, n) cut into one part per core, then joins the parts
// in order.
LibraryColumns inParallel(qsizetype n, const std::function<void(LibraryColumns&, qsizetype, qsizetype)>& work) {
    const int threads = n < 2000 ? 1 : std::max(1, QThread::idealThreadCount());
    std::vector<LibraryColumns> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&, t] { work(parts[t], n * t / threads, n * (t + 1) / threads); });
    work(parts[0], 0, n / threads);
    for (auto& h : helpers)
        h.join();
    LibraryColumns out = std::move(parts[0]);
    for (size_t t = 1; t < parts.size(); ++t)
        out.append(parts[t]);
    return out;
}

// The text of a UTF-16 LE list without going through a line list: a 100 000-line library
// is read in one piece.
QString listText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE") && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return joinLines(readUtf16List(path));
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
    return inParallel(lines.size(), [&](LibraryColumns& out, qsizetype from, qsizetype to) {
        ExistenceCache exists;
        for (qsizetype i = from; i < to; ++i)
            addLine(lines[i], exists, out);
    });
}

LibraryColumns buildAllSongsColumnsFromText(QStringView text) {
    const qsizetype n = text.size();
    return inParallel(n, [&](LibraryColumns& out, qsizetype from, qsizetype to) {
        // A part starts after the first line break at or past its offset and takes every
        // line that starts before its end.
        if (from > 0) {
            const qsizetype nl = text.indexOf(u'\n', from - 1);
            from = nl < 0 ? n : nl + 1;
        }
        ExistenceCache exists;
        qsizetype pos = from;
        while (pos < to && pos < n) {
            qsizetype eol = text.indexOf(u'\n', pos);
            if (eol < 0)
                eol = n;
            qsizetype end = eol;
            if (end > pos && text[end - 1] == u'\r')
                --end;
            addLine(text.mid(pos, end - pos), exists, out);
            pos = eol + 1;
        }
    });
}

LibraryColumns loadAllSongsColumns(const QString& mediaListPath) {
    return buildAllSongsColumnsFromText(listText(mediaListPath));
}

LibraryColumns loadAllSongsColumns() {
    return loadAllSongsColumns(LibraryFile::path(LibraryFile::media()));
}

} // namespace korvex
