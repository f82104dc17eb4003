// Tells the user about a settings or list file that could not be saved. Every atomic write
// of the player reports here; the shell shows what this announces. A file is announced once:
// failing again says nothing more until a save of it has succeeded.
//
// Threads: report() may be called from any thread (writes run on workers too); saveFailed
// is emitted on the reporting thread, so receivers on the UI thread get it queued.
#pragma once
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

namespace korvex {

class SaveFailures : public QObject {
    Q_OBJECT
public:
    static SaveFailures& instance();

    // The outcome of one save of the file at `path`.
    void report(const QString& path, bool saved);

    // How a file is named to the user: relative to the program folder ("zunosys/media.list")
    // when it lies inside it, else the whole path.
    static QString displayName(const QString& path);

Q_SIGNALS:
    void saveFailed(const QString& displayName);

private:
    QMutex mutex_;
    QSet<QString> failing_;
};

} // namespace korvex
