// Any bytes read as "media.list": the all-songs columns are the same whether the list comes
// as one text or as lines, a row's path is the one the line reader finds, and an entry
// written from a row's fields reads back as the same row. "%D" in the input stands for a
// folder holding a few files, so that entries can name files that exist and reach the
// columns.
#include "core/fields.h"
#include "core/text_codec.h"
#include "library/library_files.h"
#include "library/page_columns.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace korvex;

const QString& folder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid())
            std::abort();
        for (const char* name : {"a.mp3", "b|c.ogg", " d ", "e.mp3.mp3"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
        }
        return dir.path();
    }();
    return path;
}

bool sameColumns(const LibraryColumns& a, const LibraryColumns& b) {
    return a == b;
}

void checkRow(const QString& line, const LibraryColumns& row) {
    if (row.size() == 0)
        return;
    const QString path = row.path(0);
    if (row.size() != 1 || path != entryPath(line))
        std::abort();
    const QStringList fields = SplitFields(line);
    if (fields.size() < EntryField::Path + 1 || row.title(0) != fields[EntryField::Title] ||
        row.artist(0) != fields[EntryField::Artist] || row.year(0) != fields[EntryField::Year])
        std::abort();

    // Written back through the entry writer: a missing field becomes the unknown text, a
    // missing title the file name's without its "|", and the duration is the one given.
    AudioTags tags;
    tags.Title = row.title(0);
    tags.Artist = row.artist(0);
    tags.Album = row.album(0);
    tags.Genre = row.genre(0);
    tags.Year = row.year(0);
    tags.Duration = 61;
    const QString unknown = QStringLiteral("?");
    const QString entry = makeLibraryEntry(path, &tags, unknown);
    if (entryPath(entry) != path)
        std::abort();
    const LibraryColumns again = buildAllSongsColumns({entry});
    auto orUnknown = [&unknown](const QString& v) { return v.isEmpty() ? unknown : v; };
    if (again.size() != 1 || again.path(0) != path ||
        again.title(0) != StripBar(tags.Title.isEmpty() ? fallbackTitle(path) : tags.Title) ||
        again.artist(0) != orUnknown(tags.Artist) || again.album(0) != orUnknown(tags.Album) ||
        again.genre(0) != orUnknown(tags.Genre) || again.year(0) != orUnknown(tags.Year) ||
        again.duration(0) != QStringLiteral("1:1"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString text = decodeText(bytes).text;
    text.replace(QStringLiteral("%D"), folder());
    const QStringList lines = splitLines(text);

    // The one-text reader ends lines at LF (a CR before it dropped); the line splitter also
    // at a lone CR, so the two agree only without one.
    const LibraryColumns fromLines = buildAllSongsColumns(lines);
    if (!QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).contains(u'\r') &&
        !sameColumns(buildAllSongsColumnsFromText(text), fromLines))
        std::abort();

    LibraryColumns joined;
    for (const QString& line : lines) {
        const LibraryColumns row = buildAllSongsColumns({line});
        checkRow(line, row);
        joined.append(row);
    }
    if (!sameColumns(joined, fromLines))
        std::abort();
    return 0;
}
