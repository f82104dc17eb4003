/*
 * Turns the lines of "video.list" into the grid's paths, and takes a deleted file out of that
 * list.
 */
#include "pages/library/video_grid_files.h"

#include "library/library_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

QStringList videoGridPaths(const QStringList& videoListLines) {
    QStringList out;
    out.reserve(videoListLines.size());
    for (auto it = videoListLines.crbegin(); it != videoListLines.crend(); ++it)
        if (!it->isEmpty() && QFileInfo(*it).isFile())
            out.append(*it);
    return out;
}

bool removeFromVideoList(const QString& deletedPath) {
    const QString file = LibraryFile::path(LibraryFile::video());
    QStringList lines = readUtf16List(file);
    // No line matched: the file is left untouched and the call still counts as a success.
    if (lines.removeAll(deletedPath) == 0)
        return true;
    return writeUtf16List(file, lines);
}

} // namespace korvex
