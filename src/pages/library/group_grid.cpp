/*
 * Derives the library's group grids from the page columns. groupTileEntries scans the rows once
 * and keeps, for each distinct field value, its text and the path of the row where it first
 * appears. groupTiles keeps only those names, and filterGroup picks the rows of one group. Every
 * kind other than Artist and Album groups by genre.
 */
#include "pages/library/group_grid.h"

#include <QSet>

#include <algorithm>

namespace korvex {
namespace {

SongField field(GroupKind kind) {
    switch (kind) {
    case GroupKind::Artist: return SongField::Artist;
    case GroupKind::Album: return SongField::Album;
    default: return SongField::Genre;
    }
}

} // namespace

QList<GroupTile> groupTileEntries(const LibraryColumns& columns, GroupKind kind) {
    const SongField f = field(kind);
    // Views into the columns' text: a string is made only for each group's first row.
    QSet<QStringView> seen;
    QList<GroupTile> firstSeen;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QStringView v = columns.view(i, f);
        if (seen.contains(v))
            continue;
        seen.insert(v);
        firstSeen.append({v.toString(), columns.path(i)});
    }
    // Rows with artists A, B, A, C give A, B, C here, and C, B, A after the reversal.
    std::reverse(firstSeen.begin(), firstSeen.end());
    return firstSeen;
}

QStringList groupTiles(const LibraryColumns& columns, GroupKind kind) {
    QStringList names;
    for (const GroupTile& t : groupTileEntries(columns, kind))
        names.append(t.name);
    return names;
}

LibraryColumns filterGroup(const LibraryColumns& c, GroupKind kind, const QString& name) {
    const SongField f = field(kind);
    LibraryColumns out;
    QSet<QStringView> paths;
    for (qsizetype i = 0; i < c.size(); ++i) {
        if (c.view(i, f) != name)
            continue;
        const QStringView path = c.view(i, SongField::Path);
        // When two rows share a path, only the first one is kept.
        if (paths.contains(path))
            continue;
        paths.insert(path);
        out.appendRow(c, i);
    }
    return out;
}

} // namespace korvex
