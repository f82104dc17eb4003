/*
 * Runs a folder watch on a worker thread and passes its reports on as signals. Each Activate
 * builds a worker tagged with a new generation number, and the worker reports through deliver,
 * subtreeWatched and workerLost with that number. A report whose number is no longer current, or
 * that comes with no worker, is dropped. Deactivate stops and joins the worker, then bumps the
 * generation again. Folder, event and subfolder settings change only while inactive; changing them
 * while active throws.
 */
#include "library/folder_mon.h"

#include "library/folder_mon_worker.h"

#include <QFileInfo>

namespace korvex {

QString folderActionName(TFolderAction action) {
    switch (action) {
    case TFolderAction::faNew: return QStringLiteral("New");
    case TFolderAction::faRemoved: return QStringLiteral("Removed");
    case TFolderAction::faModified: return QStringLiteral("Modified");
    case TFolderAction::faRenamedOld: return QStringLiteral("Old Name");
    case TFolderAction::faRenamedNew: return QStringLiteral("New name");
    }
    return {};
}

TFolderMon::TFolderMon(QObject* parent) : QObject(parent) {
    // Registering the type lets it travel through queued signal connections.
    qRegisterMetaType<TFolderItemInfo>();
}

TFolderMon::~TFolderMon() {
    Deactivate();
}

void TFolderMon::Activate() {
    if (worker_)
        return;
    if (!changes_)
        throw FolderMonError("Please specify event(s) to be monitored");
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir())
        throw FolderMonError("Please supply valid/existing folder");
    // Incremented before the worker is built so the worker carries the new number.
    ++generation_;
    worker_ = std::make_unique<TFolderMonWorker>(this, generation_);
    worker_->start();
    Q_EMIT OnActivated(this);
}

void TFolderMon::Deactivate() {
    if (!worker_)
        return;
    worker_->stop();
    // Waiting before reset keeps the worker object alive until its thread has ended.
    worker_->wait();
    worker_.reset();
    ++generation_; // drops changes the worker queued before it ended
    Q_EMIT OnDeactivated(this);
}

void TFolderMon::setFolder(const QString& folder) {
    // A case-only difference counts as the same folder: while active it is ignored without
    // throwing, while inactive the new spelling is kept.
    if (folder.compare(folder_, Qt::CaseInsensitive) == 0) {
        if (!worker_)
            folder_ = folder;
        return;
    }
    if (worker_)
        throw FolderMonError("Currently still actively monitoring a folder. Please deactivate "
                             "before changing monitored folder.");
    folder_ = folder;
}

void TFolderMon::setMonitoredChanges(TChangeTypes changes) {
    if (changes == changes_)
        return;
    if (worker_)
        throw FolderMonError("The monitor must be deactivated before changing the monitored event(s)");
    changes_ = changes;
}

void TFolderMon::setMonitorSubFolders(bool on) {
    if (on == subFolders_)
        return;
    if (worker_)
        throw FolderMonError("Please deactivate the monitor first");
    subFolders_ = on;
}

void TFolderMon::deliver(quint64 generation, const TFolderItemInfo& info) {
    if (generation == generation_ && worker_)
        Q_EMIT OnFolderChange(this, info);
}

void TFolderMon::subtreeWatched(quint64 generation) {
    if (generation == generation_ && worker_)
        Q_EMIT OnSubtreeWatched(this);
}

void TFolderMon::workerLost(quint64 generation) {
    if (generation != generation_ || !worker_)
        return;
    // Deactivate emits OnDeactivated, so listeners see it before OnFolderLost.
    Deactivate();
    Q_EMIT OnFolderLost(this);
}

} // namespace korvex
