// Reading and writing whole line lists: the one place where the player's text files meet
// the disk. Writes are atomic: a crash or a full disk leaves the previous file whole.
#pragma once
#include "core/text_codec.h"

#include <QString>
#include <QStringList>

namespace korvex {

struct TextList {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads a list; false when the file cannot be opened, is not a regular file or is larger than
// kMaxTextFileBytes (lines then empty). `error` (optional) receives a reason.
bool readTextFile(const QString& path, TextList& out, QString* error = nullptr);
// Convenience: the lines of a file, or an empty list when it cannot be read.
QStringList readLines(const QString& path);

// Writes lines, each ended by CR LF, in the given encoding, atomically. The folder must exist.
bool writeTextFile(const QString& path, const QStringList& lines, TextEncoding encoding,
                   QString* error = nullptr);
inline bool writeTextFile(const QString& path, const TextList& list, QString* error = nullptr) {
    return writeTextFile(path, list.lines, list.encoding, error);
}

// Writes raw bytes atomically (for INI and other files the player writes whole).
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace korvex
