// The video grid's reading and writing of "video.list". No widgets here.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The grid's files in display order: the lines of "video.list" from the last to the first,
// those whose file exists (a removed file never shows as a tile).
QStringList videoGridPaths(const QStringList& videoListLines);
// "video.list" rewritten from the grid's tiles (display order back to file order).
bool writeVideoListFromGrid(const QStringList& gridPaths);

} // namespace korvex
