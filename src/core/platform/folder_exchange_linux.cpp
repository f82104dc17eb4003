// Linux: renameat2 with RENAME_EXCHANGE (ext4, btrfs, xfs, tmpfs); other file systems answer
// EINVAL and get the two renames.
#include "core/platform/folder_exchange.h"

#include "core/log.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace korvex {

FolderExchange exchangeFolders(const QString& a, const QString& b, const QString& spare, QString* error) {
    const QByteArray na = QFile::encodeName(a), nb = QFile::encodeName(b), ns = QFile::encodeName(spare);
    if (::renameat2(AT_FDCWD, na.constData(), AT_FDCWD, nb.constData(), RENAME_EXCHANGE) == 0)
        return FolderExchange::Atomic;
    const int why = errno;
    if (why != EINVAL && why != ENOSYS && why != ENOTSUP) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(why));
        return FolderExchange::Failed;
    }
    qCWarning(lcCore) << "this file system cannot swap folders in one step; renaming twice";
    if (std::rename(na.constData(), ns.constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return FolderExchange::Failed;
    }
    if (std::rename(nb.constData(), na.constData()) != 0 || std::rename(ns.constData(), nb.constData()) != 0) {
        const int e = errno;
        std::rename(ns.constData(), na.constData()); // put the old folder back where it was
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(e));
        return FolderExchange::Failed;
    }
    return FolderExchange::TwoRenames;
}

} // namespace korvex
