// File names of recordings. A stream title is outside input: it may name the file, never the
// folder, so it is made into a safe file name before it is used.
#pragma once
#include <QDateTime>
#include <QString>

namespace korvex {

// Makes a text usable as one file name: path separators, control and reserved characters
// become "_", leading dots and trailing dots and spaces go, the result is cut to `maxBytes`
// of UTF-8 (whole characters), and an empty result becomes `fallback`.
QString safeFileName(const QString& text, int maxBytes = 200,
                     const QString& fallback = QStringLiteral("Recording"));

// Extension of an encoder kind: 0 -> ".wav", 1 -> ".mp3".
QString recordingExtension(int kind);

// folder + "/" + safe(title) + extension.
QString titleRecordingPath(const QString& folder, const QString& title, int kind);

// folder + "/" + safe(prefix + " " + short date + " " + long time with ":" -> ".") + extension,
// in the user's formats (`locale`).
QString timestampRecordingPath(const QString& folder, const QString& prefix,
                               const QDateTime& when, int kind,
                               const QLocale& locale = QLocale::system());

// The n-th name for a recording when the earlier ones are taken: n = 1 is `path` itself,
// n = 2 puts " (2)" before the extension, and so on.
QString numberedRecordingPath(const QString& path, int n);

// Whether a shown title is an address (the station sends no title): no title-named file then.
bool titleIsAddress(const QString& title);

} // namespace korvex
