/*
 * Implements the temporary program folder, which copies the shipped data tree into its own
 * QTemporaryDir and points ProgramFolder there until it is destroyed. Also implements the FIFO
 * check that tells whether a call blocks when no writer ever appears.
 */
#include "test_support.h"

#include "core/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::test {

TempProgramFolder::TempProgramFolder(bool withShippedData) {
    if (withShippedData) {
        const QString src = QStringLiteral(KORVEX_SOURCE_DATA_DIR);
        // Hidden files are included and subfolders are walked, so the copy mirrors the source tree
        // with the same relative paths.
        QDirIterator it(src, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString rel = QDir(src).relativeFilePath(from);
            const QString to = dir_.filePath(rel);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            // Each copy is set to owner read-write, so a test can rewrite it whatever mode the
            // source had.
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    ProgramFolder::setPath(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    // Clearing the path keeps later code from resolving files in a folder that is about to be
    // deleted.
    ProgramFolder::setPath({});
}

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString to = file(relative);
    QDir().mkpath(QFileInfo(to).path());
    QFile f(to);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool returnsWithoutWriter(const QString& path, const std::function<void()>& use, int waitMs) {
    const QByteArray name = QFile::encodeName(path);
    // If the FIFO cannot be made, for example because `path` already exists, the answer is false
    // and `use` never runs.
    if (::mkfifo(name.constData(), 0600) != 0)
        return false;
    auto done = std::async(std::launch::async, use);
    if (done.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Hung in an open (a writer releases it) or a read (the writer's close ends it): release
    // it, whichever it is, until it returns.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // O_NONBLOCK makes this open fail at once while no reader has the FIFO open, so the loop
        // itself never hangs and simply tries again after 50 ms.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    // get() rethrows anything `use` threw.
    done.get();
    return false;
}

} // namespace korvex::test
