/*
 * A process-wide set of the file paths whose last save failed. saveFailed is emitted once for a
 * path when it starts failing. A later successful save of the same path clears it, so a new
 * failure is reported again.
 */
#include "core/save_failures.h"

#include "core/program_folder.h"

#include <QDir>

namespace korvex {

SaveFailures& SaveFailures::instance() {
    static SaveFailures failures;
    return failures;
}

QString SaveFailures::displayName(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // Example: with the folder "/home/u/korvex", the path "/home/u/korvex/zunosys/a.ini" is shown
    // as "zunosys/a.ini".
    const QString root = QDir::cleanPath(ProgramFolder::path()) + u'/';
    if (clean.startsWith(root))
        return clean.mid(root.size());
    return QDir::toNativeSeparators(clean);
}

void SaveFailures::report(const QString& path, bool saved) {
    const QString key = QDir::cleanPath(path);
    {
        QMutexLocker lock(&mutex_);
        if (saved) {
            failing_.remove(key);
            return;
        }
        if (failing_.contains(key))
            return;
        failing_.insert(key);
    }
    // Emitted after the lock is released, so connected slots do not run while mutex_ is held.
    Q_EMIT saveFailed(displayName(key));
}

} // namespace korvex
