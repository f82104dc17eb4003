#include "library/page_columns.h"

#include "core/text_codec.h"
#include "library/library_files.h"
#include "library/log.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace korvex {

// Offsets below base.size() lie in `base` (a list file's text, shared by every copy and every
// subset of its rows); the rest in `extra`, at offset - base.size(). `base` never changes once
// a row points into it.
class LibraryColumns::Data : public QSharedData {
public:
    QString base;
    QString extra;
    std::vector<Span> rows;

    QStringView at(std::uint32_t start, std::uint32_t length) const {
        if (length == 0)
            return {};
        const qsizetype b = base.size();
        if (start < b)
            return QStringView(base).mid(start, length);
        return QStringView(extra).mid(start - b, length);
    }
    bool sameBase(const Data& o) const {
        return base.constData() == o.base.constData() && base.size() == o.base.size();
    }
    bool inBase(const Span& s) const {
        for (int f = 0; f < kSongFieldCount; ++f)
            if (s.length[f] != 0 && s.start[f] >= base.size())
                return false;
        return true;
    }
};

LibraryColumns::LibraryColumns() : d(new Data) {}
LibraryColumns::LibraryColumns(const LibraryColumns&) = default;
LibraryColumns::LibraryColumns(LibraryColumns&& o) noexcept : d(new Data) {
    d.swap(o.d);
}
LibraryColumns& LibraryColumns::operator=(const LibraryColumns&) = default;
LibraryColumns& LibraryColumns::operator=(LibraryColumns&& o) noexcept {
    d.swap(o.d);
    return *this;
}
LibraryColumns::~LibraryColumns() = default;

qsizetype LibraryColumns::size() const {
    return static_cast<qsizetype>(d->rows.size());
}

void LibraryColumns::clear() {
    d = new Data;
}

void LibraryColumns::reserve(qsizetype rows) {
    d->rows.reserve(static_cast<size_t>(rows));
}

LibraryColumns LibraryColumns::emptySharingText() const {
    return overText(d->base);
}

QStringView LibraryColumns::view(qsizetype row, SongField field) const {
    if (row < 0 || row >= size())
        return {};
    const Span& s = d->rows[static_cast<size_t>(row)];
    const int f = static_cast<int>(field);
    return d->at(s.start[f], s.length[f]);
}

QStringList LibraryColumns::column(SongField field) const {
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(text(i, field));
    return out;
}

LibraryColumns LibraryColumns::overText(QString text) {
    LibraryColumns c;
    c.d->base = std::move(text);
    return c;
}

void LibraryColumns::appendSpan(const Span& span) {
    d->rows.push_back(span);
}

void LibraryColumns::appendRow(const Fields& fields) {
    qsizetype total = 0;
    for (QStringView f : fields)
        total += f.size();
    Data& data = *d;
    if (data.base.size() + data.extra.size() + total > std::numeric_limits<std::uint32_t>::max()) {
        qCWarning(lcLibrary) << "song list too large, row left out:" << fields[5];
        return;
    }
    Span s{};
    for (int f = 0; f < kSongFieldCount; ++f) {
        s.start[f] = static_cast<std::uint32_t>(data.base.size() + data.extra.size());
        s.length[f] = static_cast<std::uint32_t>(fields[static_cast<size_t>(f)].size());
        data.extra.append(fields[static_cast<size_t>(f)]);
    }
    data.rows.push_back(s);
}

void LibraryColumns::appendRow(const LibraryColumns& other, qsizetype row) {
    if (row < 0 || row >= other.size())
        return;
    // Holds the other side's text while this side changes: `other` may be this very object,
    // or share its data.
    const LibraryColumns keep(other);
    const Data& src = *keep.d;
    const Span& s = src.rows[static_cast<size_t>(row)];
    if (d->rows.empty() && d->extra.isEmpty() && d->base.isEmpty() && !src.base.isEmpty())
        d->base = src.base;
    if (std::as_const(d)->sameBase(src) && src.inBase(s)) {
        d->rows.push_back(s);
        return;
    }
    Fields fields;
    for (int f = 0; f < kSongFieldCount; ++f)
        fields[static_cast<size_t>(f)] = src.at(s.start[f], s.length[f]);
    appendRow(fields);
}

void LibraryColumns::append(const LibraryColumns& other) {
    if (other.isEmpty())
        return;
    if (isEmpty() && d->extra.isEmpty()) {
        *this = other;
        return;
    }
    const LibraryColumns keep(other);
    const Data& src = *keep.d;
    if (!std::as_const(d)->sameBase(src)) {
        for (qsizetype i = 0; i < other.size(); ++i)
            appendRow(keep, i);
        return;
    }
    // Same base: the rows in it are taken as they are, the other's own fields follow ours.
    Data& data = *d;
    const qsizetype b = data.base.size();
    if (b + data.extra.size() + src.extra.size() > std::numeric_limits<std::uint32_t>::max()) {
        for (qsizetype i = 0; i < other.size(); ++i)
            appendRow(keep, i);
        return;
    }
    const auto shift = static_cast<std::uint32_t>(data.extra.size());
    data.extra.append(src.extra);
    data.rows.reserve(data.rows.size() + src.rows.size());
    for (Span s : src.rows) {
        for (int f = 0; f < kSongFieldCount; ++f)
            if (s.length[f] != 0 && s.start[f] >= b)
                s.start[f] += shift;
        data.rows.push_back(s);
    }
}

void LibraryColumns::replaceRow(qsizetype row, const LibraryColumns& entry) {
    if (row < 0 || row >= size() || entry.isEmpty())
        return;
    const LibraryColumns keep(entry);
    Fields fields;
    for (int f = 0; f < kSongFieldCount; ++f)
        fields[static_cast<size_t>(f)] = keep.view(0, static_cast<SongField>(f));
    // The path stays this row's own; `self` keeps it readable while this side changes.
    const LibraryColumns self(*this);
    fields[static_cast<size_t>(SongField::Path)] = self.view(row, SongField::Path);
    appendRow(fields);
    if (size() == self.size())
        return; // not added: nothing changes
    d->rows[static_cast<size_t>(row)] = d->rows.back();
    d->rows.pop_back();
}

bool LibraryColumns::operator==(const LibraryColumns& o) const {
    if (size() != o.size())
        return false;
    if (d == o.d)
        return true;
    for (qsizetype i = 0; i < size(); ++i)
        for (int f = 0; f < kSongFieldCount; ++f)
            if (view(i, static_cast<SongField>(f)) != o.view(i, static_cast<SongField>(f)))
                return false;
    return true;
}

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
        const QStringView name = path.mid(slash + 1);
        const auto it = std::lower_bound(names_.cbegin(), names_.cend(), name,
                                         [](const QString& a, QStringView b) { return QStringView(a) < b; });
        return it != names_.cend() && QStringView(*it) == name;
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
                names_.push_back(QFile::decodeName(e->d_name));
        }
        ::closedir(d);
        std::sort(names_.begin(), names_.end(),
                  [](const QString& a, const QString& b) { return QStringView(a) < QStringView(b); });
    }

    QString dir_;
    bool valid_ = false;
    std::vector<QString> names_;
};

// title|artist|album|genre|year|path|duration; a path may itself hold "|". `line` starts at
// `offset` of the text the spans point into. False when the line is no entry.
bool splitLine(QStringView line, std::uint32_t offset, LibraryColumns::Span& s, QStringView& path) {
    qsizetype cut[5];
    qsizetype at = -1;
    for (int k = 0; k < 5; ++k) {
        at = line.indexOf(u'|', at + 1);
        if (at < 0)
            return false;
        cut[k] = at;
    }
    const qsizetype last = line.lastIndexOf(u'|');
    const bool hasDuration = last > cut[4];
    const qsizetype pathEnd = hasDuration ? last : line.size();
    const qsizetype from[kSongFieldCount] = {0, cut[0] + 1, cut[1] + 1, cut[2] + 1, cut[3] + 1, cut[4] + 1,
                                             hasDuration ? last + 1 : line.size()};
    const qsizetype to[kSongFieldCount] = {cut[0], cut[1], cut[2], cut[3], cut[4], pathEnd, line.size()};
    for (int f = 0; f < kSongFieldCount; ++f) {
        s.start[f] = offset + static_cast<std::uint32_t>(from[f]);
        s.length[f] = static_cast<std::uint32_t>(to[f] - from[f]);
    }
    path = line.mid(from[5], pathEnd - from[5]);
    return true;
}

// Runs `work(part, from, to)` over [0, n) cut into one part per core, then joins the parts
// in order.
template <typename Part>
std::vector<Part> inParallel(qsizetype n, const std::function<void(Part&, qsizetype, qsizetype)>& work) {
    const int threads = n < 2000 ? 1 : std::max(1, QThread::idealThreadCount());
    std::vector<Part> parts(static_cast<size_t>(threads));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&, t] { work(parts[static_cast<size_t>(t)], n * t / threads, n * (t + 1) / threads); });
    work(parts[0], 0, n / threads);
    for (auto& h : helpers)
        h.join();
    return parts;
}

// The text of a UTF-16 LE list read straight into the string the rows will point into: a
// 100 000-line library is read in one piece, with no second copy of its bytes.
QString listText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    char bom[2] = {0, 0};
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && f.size() >= 2 && f.peek(bom, 2) == 2 &&
        bom[0] == '\xFF' && bom[1] == '\xFE') {
        f.skip(2);
        const qint64 chars = (f.size() - 2) / 2;
        QString text(static_cast<qsizetype>(chars), Qt::Uninitialized);
        const qint64 want = chars * 2;
        qint64 got = 0;
        while (got < want) {
            const qint64 r = f.read(reinterpret_cast<char*>(text.data()) + got, want - got);
            if (r <= 0)
                break;
            got += r;
        }
        text.truncate(static_cast<qsizetype>(got / 2));
        return text;
    }
    f.close();
    return joinLines(readUtf16List(path));
}

} // namespace

LibraryColumns buildAllSongsColumns(const QStringList& lines) {
    std::vector<LibraryColumns> parts =
        inParallel<LibraryColumns>(lines.size(), [&](LibraryColumns& out, qsizetype from, qsizetype to) {
            ExistenceCache exists;
            for (qsizetype i = from; i < to; ++i) {
                const QString& line = lines[i];
                LibraryColumns::Span s;
                QStringView path;
                if (!splitLine(line, 0, s, path) || !exists.isExistingFile(path))
                    continue;
                LibraryColumns::Fields fields;
                for (int f = 0; f < kSongFieldCount; ++f)
                    fields[static_cast<size_t>(f)] = QStringView(line).mid(s.start[f], s.length[f]);
                out.appendRow(fields);
            }
        });
    LibraryColumns out = std::move(parts[0]);
    for (size_t t = 1; t < parts.size(); ++t)
        out.append(parts[t]);
    return out;
}

LibraryColumns buildAllSongsColumnsFromText(const QString& text) {
    const qsizetype n = text.size();
    if (n > std::numeric_limits<std::uint32_t>::max()) {
        // Offsets are 32 bits: a text past that size (8 GB of list) is taken line by line.
        qCWarning(lcLibrary) << "song list of" << n << "characters read line by line";
        return buildAllSongsColumns(splitLines(text));
    }
    using Spans = std::vector<LibraryColumns::Span>;
    const std::vector<Spans> parts = inParallel<Spans>(n, [&](Spans& out, qsizetype from, qsizetype to) {
        // A part starts after the first line break at or past its offset and takes every
        // line that starts before its end.
        if (from > 0) {
            const qsizetype nl = text.indexOf(u'\n', from - 1);
            from = nl < 0 ? n : nl + 1;
        }
        out.reserve(static_cast<size_t>((to - from) / 64 + 16));
        ExistenceCache exists;
        qsizetype pos = from;
        while (pos < to && pos < n) {
            qsizetype eol = text.indexOf(u'\n', pos);
            if (eol < 0)
                eol = n;
            qsizetype end = eol;
            if (end > pos && text[end - 1] == u'\r')
                --end;
            LibraryColumns::Span s;
            QStringView path;
            if (splitLine(QStringView(text).mid(pos, end - pos), static_cast<std::uint32_t>(pos), s, path) &&
                exists.isExistingFile(path))
                out.push_back(s);
            pos = eol + 1;
        }
    });
    size_t total = 0;
    for (const Spans& p : parts)
        total += p.size();
    LibraryColumns out = LibraryColumns::overText(text);
    out.reserve(static_cast<qsizetype>(total));
    for (const Spans& p : parts)
        for (const LibraryColumns::Span& s : p)
            out.appendSpan(s);
    return out;
}

LibraryColumns loadAllSongsColumns(const QString& mediaListPath) {
    LibraryColumns columns = buildAllSongsColumnsFromText(listText(mediaListPath));
#if defined(__GLIBC__)
    // The per-thread parts and folder listings of a big list are freed by now, but glibc keeps
    // their pages in its arenas: tens of MB the player would hold for as long as it runs.
    ::malloc_trim(0);
#endif
    return columns;
}

LibraryColumns loadAllSongsColumns() {
    return loadAllSongsColumns(LibraryFile::path(LibraryFile::media()));
}

} // namespace korvex
