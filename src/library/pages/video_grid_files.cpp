/*
 * Turns "video.list" into the video grid's display order and back, and copies or deletes single
 * files for the grid's menu. The list is stored in the reverse of display order, so both
 * directions reverse it. Copies pass through a ".part" file beside the target, so a failed copy
 * leaves any existing target as it was.
 */
#include "library/pages/video_grid_files.h"

#include "library/library_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

QStringList videoGridPaths(const QStringList& videoListLines) {
    QStringList out;
    out.reserve(videoListLines.size());
    // Lines [a, b, c] show as [c, b, a]. Empty lines and paths that are no longer files are
    // dropped here, so a later writeVideoListFromGrid drops them from the list too.
    for (auto it = videoListLines.crbegin(); it != videoListLines.crend(); ++it)
        if (!it->isEmpty() && QFileInfo(*it).isFile())
            out.append(*it);
    return out;
}

bool writeVideoListFromGrid(const QStringList& gridPaths) {
    QStringList lines(gridPaths.crbegin(), gridPaths.crend());
    return writeUtf16List(LibraryFile::path(LibraryFile::video()), lines);
}

QString copyFileInto(const QString& file, const QString& folder) {
    const QFileInfo source(file);
    const QDir dir(folder);
    if (!source.isFile() || folder.isEmpty() || !dir.exists())
        return {};
    QString target = dir.filePath(source.fileName());
    // canonicalFilePath is empty for a missing target, so this matches only when the target is the
    // source file itself.
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) {
        // Into its own folder: a second copy beside the first, never the file over itself.
        for (int n = 2;; ++n) {
            // "clip.mp4" copied into its own folder becomes "clip (2).mp4", or "clip (3).mp4" if
            // that exists too.
            target = dir.filePath(source.completeBaseName() + QStringLiteral(" (%1)").arg(n) +
                                  (source.suffix().isEmpty() ? QString() : u'.' + source.suffix()));
            if (!QFileInfo::exists(target))
                break;
        }
    }
    const QString part = target + QStringLiteral(".part");
    // Clears a stale ".part" left by an earlier failed copy, so that QFile::copy does not fail on
    // it.
    QFile::remove(part);
    if (!QFile::copy(file, part))
        return {};
    // The old target is removed only after the copy is complete, because QFile::rename does not
    // replace an existing file.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        return {};
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return {};
    }
    return target;
}

bool deleteFileForce(const QString& file) {
    QFile f(file);
    if (!f.exists())
        return true;
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    // A remove that reports failure still counts as success when the file is gone anyway.
    return f.remove() || !QFileInfo::exists(file);
}

} // namespace korvex
