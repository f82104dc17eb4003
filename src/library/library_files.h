// The library's list files in the data folder, their encodings, and the line format of one
// library entry (title|artist|album|genre|year|path|duration).
#pragma once
#include "core/text_codec.h"
#include "library/tag_reader.h"

#include <QString>
#include <QStringList>

namespace korvex {

namespace LibraryFile {
inline QString media() { return QStringLiteral("zunosys/media.list"); }
inline QString video() { return QStringLiteral("zunosys/video.list"); }
inline QString wayAll() { return QStringLiteral("zunosys/wayALL.list"); }
inline QString musicAll() { return QStringLiteral("zunosys/musicall.list"); }
inline QString findFolder() { return QStringLiteral("zunosys/findfolder.ini"); }
inline QString fileFormat() { return QStringLiteral("fileformat.ini"); }
// The absolute path of one of the names above in the program folder.
QString path(const QString& relative);
} // namespace LibraryFile

// Field positions of a library entry line.
namespace EntryField {
constexpr int Title = 0, Artist = 1, Album = 2, Genre = 3, Year = 4, Path = 5, Duration = 6;
constexpr int Count = 7;
} // namespace EntryField

// A list the player stores as UTF-16: the byte-order mark decides when there is one; a file
// without one that looks like UTF-16 LE (zero high bytes) is read as such, anything else by
// the usual detection. A missing file is an empty list.
QStringList readUtf16List(const QString& path);
// A list with its encoding detected (UTF-8, UTF-16 or the legacy code page).
QStringList readDetectedList(const QString& path);
// Writes UTF-16 LE with a byte-order mark, atomically.
bool writeUtf16List(const QString& path, const QStringList& lines);
// Writes a list in an encoding, atomically, creating the data folder when it is missing.
bool writeListFile(const QString& path, const QStringList& lines, TextEncoding encoding);

// The title a file gets without a title tag: its file name with the first occurrence of its
// extension text removed (letter case counts): "x.mp3.mp3" gives "x.mp3".
QString fallbackTitle(const QString& path);

// One library entry line. `tags` is null for a file the tag reader could not analyse: it then
// gets the file-name title, `unknown` in the four text fields and the duration 0:0.
QString makeLibraryEntry(const QString& path, const AudioTags* tags, const QString& unknown);

// Field 6 of an entry line (empty when the line has fewer than six fields). A path holding
// "|" spans the fields between the year and the duration.
QString entryPath(const QString& line);

} // namespace korvex
