// File work behind the video grid's menu: copying a file into a folder, deleting a file, and
// the grid's reading and writing of "video.list". No widgets here.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The grid's files in display order: the lines of "video.list" from the last to the first,
// those whose file exists (a removed file never shows as a tile).
QStringList videoGridPaths(const QStringList& videoListLines);
// "video.list" rewritten from the grid's tiles (display order back to file order).
bool writeVideoListFromGrid(const QStringList& gridPaths);

// Copies `file` into `folder` under its own name. An existing file of that name is replaced
// (the copy lands beside it first, so a failed copy leaves it whole); a copy into the file's
// own folder gets a numbered name instead. Returns the new path, or empty on failure.
QString copyFileInto(const QString& file, const QString& folder);

// Clears a read-only mark and deletes the file. False when it is still there.
bool deleteFileForce(const QString& file);

} // namespace korvex
