/*
 * Owner side of the watcher: it checks the settings, starts and stops the worker, and turns the
 * worker's queued calls into signals. Activate and Deactivate each bump generation_, and deliver,
 * subtreeWatched and workerLost act only when the call's tag equals it and a worker exists, so
 * anything queued by a stopped worker is dropped. The setters refuse a real change while a worker
 * runs.
 */
#include "library/folder_watcher.h"

#include "library/folder_watcher_worker.h"

#include <QFileInfo>

namespace korvex {

QString folderActionName(FolderAction action) {
    switch (action) {
    case FolderAction::faNew:
        return QStringLiteral("New");
    case FolderAction::faRemoved:
        return QStringLiteral("Removed");
    case FolderAction::faModified:
        return QStringLiteral("Modified");
    case FolderAction::faRenamedOld:
        return QStringLiteral("Old Name");
    case FolderAction::faRenamedNew:
        return QStringLiteral("New name");
    }
    // Reached only for a value outside the enum, and gives an empty string.
    return {};
}

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {
    qRegisterMetaType<FolderItemInfo>();
}

FolderWatcher::~FolderWatcher() {
    Deactivate();
}

void FolderWatcher::Activate() {
    if (worker_)
        return;
    if (!changes_)
        throw FolderWatchError("Please specify event(s) to be monitored");
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir())
        throw FolderWatchError("Please supply valid/existing folder");
    // Bumped before the worker takes it: after one Activate and Deactivate the generation is 2, so
    // the next worker is tagged 3 and calls still queued with 2 fail the check in deliver.
    ++generation_;
    worker_ = std::make_unique<FolderWatcherWorker>(this, generation_);
    worker_->start();
    Q_EMIT watchStarted(this);
}

void FolderWatcher::Deactivate() {
    if (!worker_)
        return;
    worker_->stop();
    // Joined before the reset, so the worker's thread has ended before its object is destroyed.
    worker_->wait();
    worker_.reset();
    ++generation_; // drops changes the worker queued before it ended
    Q_EMIT watchStopped(this);
}

void FolderWatcher::setFolder(const QString& folder) {
    // A change of case only is accepted silently: stored while inactive, kept as it was while
    // active, with no error either way.
    if (folder.compare(folder_, Qt::CaseInsensitive) == 0) {
        if (!worker_)
            folder_ = folder;
        return;
    }
    if (worker_)
        throw FolderWatchError("Currently still actively monitoring a folder. Please deactivate "
                               "before changing monitored folder.");
    folder_ = folder;
}

void FolderWatcher::setMonitoredChanges(TChangeTypes changes) {
    if (changes == changes_)
        return;
    if (worker_)
        throw FolderWatchError(
            "The monitor must be deactivated before changing the monitored event(s)");
    changes_ = changes;
}

void FolderWatcher::setMonitorSubFolders(bool on) {
    if (on == subFolders_)
        return;
    if (worker_)
        throw FolderWatchError("Please deactivate the monitor first");
    subFolders_ = on;
}

void FolderWatcher::deliver(quint64 generation, const FolderItemInfo& info) {
    if (generation == generation_ && worker_)
        Q_EMIT folderChanged(this, info);
}

void FolderWatcher::subtreeWatched(quint64 generation) {
    if (generation == generation_ && worker_)
        Q_EMIT subtreeReady(this);
}

void FolderWatcher::workerLost(quint64 generation) {
    if (generation != generation_ || !worker_)
        return;
    // Deactivate runs first, so folderLost's receivers already see IsActive() false.
    Deactivate();
    Q_EMIT folderLost(this);
}

} // namespace korvex
