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

bool writeVideoListFromGrid(const QStringList& gridPaths) {
    QStringList lines(gridPaths.crbegin(), gridPaths.crend());
    return writeUtf16List(LibraryFile::path(LibraryFile::video()), lines);
}

} // namespace korvex
