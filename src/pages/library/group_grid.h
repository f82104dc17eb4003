// The group views of the library: the tiles of the artist, album and genre grids and the song
// list of one group.
#pragma once
#include "library/page_columns.h"

#include <QStringList>

namespace korvex {

enum class GroupKind { Artist, Album, Genre };

struct GroupTile {
    QString name;
    QString path; // the file of the line where the group first appears: its picture
};

// The distinct values of the grouping field, each where it first appears, newest first: every
// new group is put at the front of the grid. Letter case counts ("a" and "A" are two groups).
QList<GroupTile> groupTileEntries(const LibraryColumns& columns, GroupKind kind);
// The names of `groupTileEntries`.
QStringList groupTiles(const LibraryColumns& columns, GroupKind kind);

// The rows whose grouping field equals `name` exactly, each path once.
LibraryColumns filterGroup(const LibraryColumns& columns, GroupKind kind, const QString& name);

} // namespace korvex
