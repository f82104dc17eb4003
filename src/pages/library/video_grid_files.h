// The video grid's reading and writing of "video.list". No widgets here.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The grid's files in display order: the lines of "video.list" from the last to the first,
// those whose file exists (a removed file never shows as a tile).
QStringList videoGridPaths(const QStringList& videoListLines);
// "video.list" without a deleted file. Every other line stays as it was, also those of files
// not there now: the grid hides them, but a drive that is out comes back with its videos.
bool removeFromVideoList(const QString& deletedPath);

} // namespace korvex
