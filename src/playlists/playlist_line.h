// One line of a playlist file: title, artist, album, genre, year, duration, path joined by "|",
// and the line variants the program writes. Depends on Qt Core and core only.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvex {

struct PlaylistRow {
    QString title;
    QString artist;
    QString album;
    QString genre;
    QString year;
    QString duration;   // "m:s", or a marker text for streams and videos
    QString path;       // absolute file path or stream address

    // Reads a line. Seven fields are the full form; fields past the seventh belong to the
    // path (a path may hold "|"); three fields are an entry of the VK list (title, artist,
    // address); a single field is a bare path. Other counts fill the fields in order.
    static PlaylistRow fromLine(const QString& line);
    // The seven-field line; "|" and line breaks are deleted from the six text fields, the path
    // is kept whole.
    QString toLine() const;

    bool operator==(const PlaylistRow&) const = default;
};

QList<PlaylistRow> rowsFromLines(const QStringList& lines);   // blank lines are skipped
// A row whose path holds a line break is left out (logged): no line could hold it.
QStringList linesFromRows(const QList<PlaylistRow>& rows);

// The file name of a path with its extension, and without its last extension.
QString pathFileName(const QString& path);
QString pathBaseName(const QString& path);

// Line variants.
// A stream address: title (the M3U title or the address), fields 2-5 two spaces each, the
// stream marker (interface text 268) as duration.
PlaylistRow streamRow(const QString& title, const QString& url, const QString& streamMarker);
// A video file shown on the video page: file name without extension, "Video file" fields.
PlaylistRow videoPageRow(const QString& path);
// A video file added to an open playlist through the open-files dialog.
PlaylistRow videoDialogRow(const QString& path);
// An entry of the VK list: three fields only.
QString vkPlaylistLine(const QString& title, const QString& artist, const QString& url);

} // namespace korvex
