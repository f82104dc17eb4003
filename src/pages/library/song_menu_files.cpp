/*
 * Runs one file operation per path and sorts each path into done or failed, so one failure never
 * stops the rest of the batch.
 */
#include "pages/library/song_menu_files.h"

#include "pages/library/file_work.h"

#include <QFileInfo>

namespace korvex {

FileBatchResult copyFilesInto(const QStringList& paths, const QString& folder) {
    FileBatchResult r;
    // A folder that is missing or is not a directory puts every path in failed without a copy
    // being tried.
    const bool folderOk = !folder.isEmpty() && QFileInfo(folder).isDir();
    // An empty path returned by copyFileInto counts as a failure.
    for (const QString& p : paths)
        (folderOk && !copyFileInto(p, folder).isEmpty() ? r.done : r.failed).append(p);
    return r;
}

FileBatchResult deleteFiles(const QStringList& paths, const std::function<void(const QString&)>& beforeDelete) {
    FileBatchResult r;
    for (const QString& p : paths) {
        if (beforeDelete)
            beforeDelete(p);
        (deleteFileForce(p) ? r.done : r.failed).append(p);
    }
    return r;
}

} // namespace korvex
