/*
 * Converts between playlist rows and "|"-joined lines through SplitFields and JoinFields, and
 * builds the fixed row variants and file-name helpers that other playlist code uses.
 */
#include "playlists/playlist_line.h"

#include "core/fields.h"
#include "playlists/log.h"

namespace korvex {

PlaylistRow PlaylistRow::fromLine(const QString& line) {
    const QStringList f = SplitFields(line);
    PlaylistRow row;
    if (f.size() == 1) {
        // A bare path gets its file name without the last extension as title; "/m/a.mp3" gives
        // "a".
        row.path = f[0].trimmed();
        row.title = pathBaseName(row.path);
        return row;
    }
    if (f.size() == 3) {
        row.title = f[0];
        row.artist = f[1];
        row.path = f[2];
        return row;
    }
    // Any other count fills the fields in order, so two fields set only title and artist and the
    // path stays empty.
    QString* fields[] = {&row.title, &row.artist, &row.album, &row.genre, &row.year, &row.duration};
    for (qsizetype i = 0; i < 6 && i < f.size(); ++i)
        *fields[i] = f[i];
    if (f.size() >= 7)
        row.path = f.mid(6).join(u'|');
    return row;
}

QString PlaylistRow::toLine() const {
    // The path is appended outside JoinFields so its "|" characters are kept.
    return JoinFields({title, artist, album, genre, year, duration}) + u'|' + path;
}

QList<PlaylistRow> rowsFromLines(const QStringList& lines) {
    QList<PlaylistRow> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            rows.append(PlaylistRow::fromLine(line));
    return rows;
}

QStringList linesFromRows(const QList<PlaylistRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const PlaylistRow& row : rows) {
        if (HoldsLineBreak(row.path)) {
            qCWarning(lcPlaylists) << "not stored in the playlist, its path holds a line break:"
                                   << row.path;
            continue;
        }
        lines.append(row.toLine());
    }
    return lines;
}

QString pathFileName(const QString& path) {
    // Takes the last "/" or "\"; without either, lastIndexOf gives -1 and the whole string is
    // returned.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString pathBaseName(const QString& path) {
    const QString name = pathFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 keeps names like ".hidden" whole; "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.left(dot) : name;
}

PlaylistRow streamRow(const QString& title, const QString& url, const QString& streamMarker) {
    const QString blank = QStringLiteral("  ");
    return {StripBar(title), blank, blank, blank, blank, streamMarker, url};
}

PlaylistRow videoPageRow(const QString& path) {
    const QString video = QStringLiteral("Video file");
    return {pathBaseName(path), video, video, video, video, video, path};
}

PlaylistRow videoDialogRow(const QString& path) {
    const QString video = QStringLiteral("Video");
    return {pathBaseName(path), video, video, video, video, QStringLiteral("/"), path};
}

QString vkPlaylistLine(const QString& title, const QString& artist, const QString& url) {
    // The address has its line breaks removed so the entry stays on one line.
    return JoinFields({title, artist}) + u'|' + StripLineBreaks(url);
}

} // namespace korvex
