/*
 * Builds recording file paths: safeFileName makes text a usable name within a UTF-8 byte limit,
 * the title and timestamp paths join the folder, that name and the kind's extension, and
 * numberedRecordingPath inserts " (n)" for the next free candidate.
 */
#include "radio/recorder/recording_names.h"

#include <QLocale>

namespace korvex {

QString safeFileName(const QString& text, int maxBytes, const QString& fallback) {
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    // Control characters, DEL, reserved path characters and invisible format characters each
    // become one underscore.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c) ||
            c.category() == QChar::Other_Format)
            out += u'_';
        else
            out += c;
    }
    // No hidden files, no "." or ".." and nothing Windows would cut silently.
    while (out.startsWith(u'.') || out.startsWith(u' '))
        out.remove(0, 1);
    while (out.endsWith(u'.') || out.endsWith(u' '))
        out.chop(1);
    // Chops whole characters until the UTF-8 form fits; a final low surrogate goes with its high
    // one, and dots or spaces the cut exposes go too.
    while (out.toUtf8().size() > maxBytes) {
        out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
        while (out.endsWith(u'.') || out.endsWith(u' '))
            out.chop(1);
    }
    return out.isEmpty() ? fallback : out;
}

QString recordingExtension(int kind) {
    return kind == 0 ? QStringLiteral(".wav") : QStringLiteral(".mp3");
}

QString titleRecordingPath(const QString& folder, const QString& title, int kind) {
    return folder + u'/' + safeFileName(title) + recordingExtension(kind);
}

QString timestampRecordingPath(const QString& folder, const QString& prefix, const QDateTime& when,
                               int kind, const QLocale& locale) {
    QString time = locale.toString(when.time(), QLocale::LongFormat);
    time.replace(u':', u'.');
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    return folder + u'/' +
           safeFileName(prefix + u' ' + date + u' ' + time) + recordingExtension(kind);
}

QString numberedRecordingPath(const QString& path, int n) {
    if (n <= 1)
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    // A dot inside a folder name or leading the file name marks no extension: "a/song.mp3" with
    // n=2 gives "a/song (2).mp3", but "dir/.hidden" gives "dir/.hidden (2)".
    if (dot <= slash + 1)
        dot = path.size();
    return path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot);
}

bool titleIsAddress(const QString& title) {
    return title.contains(QLatin1String("http://")) || title.contains(QLatin1String("https://"));
}

} // namespace korvex
