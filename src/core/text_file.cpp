/*
 * Reads whole text files through readRegularFile and the codec, and writes them atomically with
 * QSaveFile, reporting every write's outcome to SaveFailures.
 */
#include "core/text_file.h"

#include "core/log.h"
#include "core/regular_file.h"
#include "core/save_failures.h"

#include <QFile>
#include <QSaveFile>

namespace korvex {

bool readTextFile(const QString& path, TextList& out, QString* error) {
    // Reset first, so after any failure the caller sees no lines and Utf8.
    out = TextList{};
    QByteArray bytes;
    if (!readRegularFile(path, kMaxTextFileBytes, bytes, error))
        return false;
    DecodedText decoded = decodeText(bytes);
    out.encoding = decoded.encoding;
    out.lines = splitLines(decoded.text);
    return true;
}

QStringList readLines(const QString& path) {
    TextList list;
    readTextFile(path, list);
    return list.lines;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves the
    // old file in place, and cancelWriting discards the partial copy.
    const bool saved = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!saved) {
        if (error)
            *error = f.errorString();
        qCWarning(lcCore) << "cannot write" << path << f.errorString();
        f.cancelWriting();
    }
    // Successes are reported too, which lets SaveFailures announce the file again after a later
    // failure.
    SaveFailures::instance().report(path, saved);
    return saved;
}

bool writeTextFile(const QString& path, const QStringList& lines, TextEncoding encoding,
                   QString* error) {
    return writeFileAtomic(path, encodeText(joinLines(lines), encoding), error);
}

} // namespace korvex
