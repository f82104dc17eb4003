#include "core/regular_file.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

// Like the system's error texts (QFile's errorString), these are English.
QString notRegular() {
    return QStringLiteral("not a regular file");
}

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("larger than %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace

bool isRegularFile(const QString& path) {
    if (path.isEmpty())
        return false;
    if (path.startsWith(u':'))
        return QFileInfo(path).isFile();
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openRegularFile(QFile& file, QIODevice::OpenMode extra, QString* error) {
    const QString path = file.fileName();
    if (path.startsWith(u':')) {
        const bool opened = file.open(QIODevice::ReadOnly | extra);
        if (!opened && error)
            *error = file.errorString();
        return opened;
    }
    // O_NONBLOCK makes the open of a FIFO without a writer return at once; a regular file
    // ignores the flag, which is dropped again before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = notRegular();
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, QString* error) {
    out.clear();
    QFile file(path);
    if (!openRegularFile(file, {}, error))
        return false;
    if (file.size() > maxBytes) {
        if (error)
            *error = tooLarge(maxBytes);
        return false;
    }
    // To its end (QFile reserves by the size); a file that grew past the cap since its size was
    // asked is refused below.
    out = file.readAll();
    if (file.error() != QFileDevice::NoError || out.size() > maxBytes) {
        if (error)
            *error = out.size() > maxBytes ? tooLarge(maxBytes) : file.errorString();
        out.clear();
        return false;
    }
    return true;
}

} // namespace korvex
