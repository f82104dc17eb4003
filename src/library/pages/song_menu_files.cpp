/*
 * Copies and deletes batches of song files for the song menu, sorting each path into done or
 * failed in input order. A copy first lands in a hidden, uniquely named ".part" file inside the
 * target folder. It is then renamed to a name not yet taken, so an existing file is never
 * overwritten. Deletion calls a caller hook before each file and clears the write bit before
 * removing.
 */
#include "library/pages/song_menu_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace korvex {
namespace {

// Numbers the name until it is free. With "song.mp3" taken, it tries "song (1).mp3", then "song
// (2).mp3". For "a.b.mp3" the stem is "a.b", and a name without a suffix gets no dot.
QString freeName(const QDir& dir, const QString& fileName) {
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(stem + QStringLiteral(" (") + QString::number(n) + u')' + ext);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool copyOne(const QString& source, const QDir& dir) {
    const QFileInfo info(source);
    if (!info.isFile())
        return false;
    // The ".name.<uuid>.part" name keeps two copies of the same file into one folder from sharing
    // a partial file.
    const QString partial = dir.filePath(QStringLiteral(".") + info.fileName() + u'.' +
                                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename never replaces: a name taken meanwhile makes it fail instead.
    if (!QFile::rename(partial, freeName(dir, info.fileName()))) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

FileBatchResult copyFilesInto(const QStringList& paths, const QString& folder) {
    FileBatchResult r;
    const QDir dir(folder);
    // An empty or missing folder sends every path to failed without trying it.
    const bool folderOk = !folder.isEmpty() && QFileInfo(folder).isDir();
    for (const QString& p : paths)
        (folderOk && copyOne(p, dir) ? r.done : r.failed).append(p);
    return r;
}

FileBatchResult deleteFiles(const QStringList& paths, const std::function<void(const QString&)>& beforeDelete) {
    FileBatchResult r;
    for (const QString& p : paths) {
        if (beforeDelete)
            beforeDelete(p);
        (deleteOneFile(p) ? r.done : r.failed).append(p);
    }
    return r;
}

bool deleteOneFile(const QString& path) {
    const QFileInfo info(path);
    // isFile follows links, so a link to a file passes the first test and a broken link passes the
    // second; directories fail both.
    if (!info.isFile() && !info.isSymLink())
        return false;
    if (!info.isSymLink())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return QFile::remove(path);
}

} // namespace korvex
