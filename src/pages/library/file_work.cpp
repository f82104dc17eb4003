/*
 * Copies a file into a folder without replacing anything there, and deletes files even when they
 * are marked read-only. copyFileInto first writes to a hidden ".part" name that carries a fresh
 * UUID. It then takes the first unused name from freeName and renames the copy onto it. On any
 * failure the partial file is removed and an empty string returned.
 */
#include "pages/library/file_work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace korvex {
namespace {

QString freeName(const QDir& dir, const QString& fileName) {
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // Tries "stem (1).ext", "stem (2).ext" and so on; completeBaseName keeps every dot but the
    // last, so "a.tar.gz" becomes "a.tar (1).gz".
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(stem + QStringLiteral(" (") + QString::number(n) + u')' + ext);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

QString copyFileInto(const QString& source, const QString& folder) {
    const QFileInfo info(source);
    if (!info.isFile() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QDir dir(folder);
    const QString partial = dir.filePath(QStringLiteral(".") + info.fileName() + u'.' +
                                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        return {};
    }
    // QFile::rename never replaces: a name taken meanwhile makes it fail instead.
    const QString target = freeName(dir, info.fileName());
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return {};
    }
    return target;
}

bool deleteFileForce(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() && !info.isSymLink())
        return false;
    if (!info.isSymLink())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // A failed remove still counts as success when the file is gone by then.
    return QFile::remove(path) || !QFileInfo(path).exists();
}

} // namespace korvex
