#include "pages/library/group_grid.h"

#include <QSet>

#include <algorithm>

namespace korvex {
namespace {

const QStringList& field(const LibraryColumns& c, GroupKind kind) {
    switch (kind) {
    case GroupKind::Artist: return c.ViewArtists;
    case GroupKind::Album: return c.ViewAlbums;
    default: return c.ViewGenres;
    }
}

} // namespace

QList<GroupTile> groupTileEntries(const LibraryColumns& columns, GroupKind kind) {
    const QStringList& values = field(columns, kind);
    QSet<QString> seen;
    QList<GroupTile> firstSeen;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& v = values[i];
        if (seen.contains(v))
            continue;
        seen.insert(v);
        firstSeen.append({v, columns.ViewPaths.value(i)});
    }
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
    const QStringList& values = field(c, kind);
    LibraryColumns out;
    QSet<QString> paths;
    for (qsizetype i = 0; i < c.size(); ++i) {
        if (values.value(i) != name || paths.contains(c.ViewPaths[i]))
            continue;
        paths.insert(c.ViewPaths[i]);
        out.ViewTitles.append(c.ViewTitles.value(i));
        out.ViewArtists.append(c.ViewArtists.value(i));
        out.ViewAlbums.append(c.ViewAlbums.value(i));
        out.ViewGenres.append(c.ViewGenres.value(i));
        out.ViewYears.append(c.ViewYears.value(i));
        out.ViewPaths.append(c.ViewPaths[i]);
        out.ViewDurations.append(c.ViewDurations.value(i));
    }
    return out;
}

} // namespace korvex
