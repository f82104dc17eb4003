/*
 * Reads and writes the library's list files, and builds and parses the one-line entry format.
 * readUtf16List puts a little-endian byte-order mark in front of unmarked text whose second byte
 * is zero, so the shared decoder reads it as UTF-16 LE. The write helpers create the parent folder
 * and then call writeTextFile. makeLibraryEntry joins seven fields with "|". entryPath finds the
 * path by counting bars from the left and taking the last bar as the start of the duration, so
 * only the path may hold a bar.
 */
#include "library/library_files.h"

#include "core/fields.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "library/file_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

QString LibraryFile::path(const QString& relative) {
    return ProgramFolder::file(relative);
}

QStringList readUtf16List(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // The three prefixes are the UTF-16 LE, UTF-16 BE and UTF-8 byte-order marks. When one is
    // present, decodeText decides.
    const bool hasBom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                        bytes.startsWith("\xEF\xBB\xBF");
    // With no mark, an even length with a zero second byte is taken as UTF-16 LE: "a\0b\0" gets a
    // mark in front and decodes as "ab". A one-byte file skips this test.
    if (!hasBom && bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[1] == '\0') {
        QByteArray marked = QByteArrayLiteral("\xFF\xFE") + bytes;
        return splitLines(decodeText(marked).text);
    }
    return splitLines(decodeText(bytes).text);
}

QStringList readDetectedList(const QString& path) {
    return readLines(path);
}

bool writeListFile(const QString& path, const QStringList& lines, TextEncoding encoding) {
    QDir().mkpath(QFileInfo(path).path());
    return writeTextFile(path, lines, encoding);
}

bool writeUtf16List(const QString& path, const QStringList& lines) {
    return writeListFile(path, lines, TextEncoding::Utf16LE);
}

QString fallbackTitle(const QString& path) {
    // Either separator counts. With neither, both searches give -1, and mid(0) keeps the whole
    // string.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    const QString ext = fileExtension(name);
    if (!ext.isEmpty()) {
        const qsizetype at = name.indexOf(ext, 0, Qt::CaseSensitive);
        // If the extension text is not found with matching case, the name is returned whole.
        if (at >= 0)
            name.remove(at, ext.size());
    }
    return name;
}

QString makeLibraryEntry(const QString& path, const AudioTags* tags, const QString& unknown) {
    auto orUnknown = [&unknown](const QString& v) { return v.isEmpty() ? unknown : v; };
    QString title, artist, album, genre, year, duration;
    if (tags) {
        title = tags->Title.isEmpty() ? fallbackTitle(path) : tags->Title;
        artist = orUnknown(tags->Artist);
        album = orUnknown(tags->Album);
        genre = orUnknown(tags->Genre);
        year = orUnknown(tags->Year);
        duration = VKtime(static_cast<int>(tags->Duration));
    } else {
        title = fallbackTitle(path);
        artist = album = genre = year = unknown;
        duration = VKtime(0);
    }
    // The path is stored unchanged (a scan leaves out paths with line breaks); every other
    // field loses its "|" and its line breaks.
    return StripBar(title) + u'|' + StripBar(artist) + u'|' + StripBar(album) + u'|' +
           StripBar(genre) + u'|' + StripBar(year) + u'|' + path + u'|' + duration;
}

QString entryPath(const QString& line) {
    // Five bar-free fields before the path and the duration after it: a path that holds "|"
    // itself (legal here, unlike on Windows) is everything in between.
    qsizetype at = -1;
    // EntryField::Path is 5, so the loop stops on the fifth bar, which ends the year. A line with
    // fewer than five bars yields an empty path.
    for (int i = 0; i < EntryField::Path; ++i) {
        at = line.indexOf(u'|', at + 1);
        if (at < 0)
            return {};
    }
    const qsizetype last = line.lastIndexOf(u'|');
    // With no bar after the fifth (no duration), the rest of the line is the path. Example:
    // "t|a|b|g|y|/m/x|y.mp3|3:10" puts at on the fifth bar and last on the bar before "3:10",
    // which gives "/m/x|y.mp3".
    if (last <= at)
        return line.mid(at + 1);
    return line.mid(at + 1, last - at - 1);
}

} // namespace korvex
