/*
 * Keeps one folder watcher per existing library folder, covering the whole subtree, and forwards
 * each change to the library model. start() clears the earlier watchers first. A watcher that
 * fails to activate is logged and dropped, so monitors_ keeps only activated ones.
 */
#include "library/library_watch.h"

#include "library/library_model.h"
#include "library/log.h"

#include <QFileInfo>

namespace korvex {

LibraryWatch::LibraryWatch(LibraryModel* model, QObject* parent) : QObject(parent), model_(model) {}

LibraryWatch::~LibraryWatch() {
    stop();
}

int LibraryWatch::start(const QStringList& folders) {
    stop();
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        auto mon = std::make_unique<FolderWatcher>();
        mon->setMonitoredChanges(FolderChangeType::ctFileName | FolderChangeType::ctDirName |
                                 FolderChangeType::ctLastWriteTime);
        mon->setMonitorSubFolders(true);
        mon->setFolder(folder);
        connect(mon.get(), &FolderWatcher::folderChanged, this,
                [this](FolderWatcher* sender, const FolderItemInfo& info) {
                    // The third argument is true only when the action's name is "New"; any other
                    // action passes false.
                    model_->onWatchedChange(sender->Folder(), info.Name,
                                            folderActionName(info.Action) == QLatin1String("New"));
                });
        try {
            mon->Activate();
        } catch (const FolderWatchError& e) {
            qCWarning(lcLibrary) << "cannot watch" << folder << e.what();
            continue;
        }
        monitors_.push_back(std::move(mon));
    }
    return static_cast<int>(monitors_.size());
}

void LibraryWatch::stop() {
    // Releasing the unique_ptrs drops every watcher; the destructor goes through here too.
    monitors_.clear();
}

QStringList LibraryWatch::watchedFolders() const {
    QStringList out;
    for (const auto& m : monitors_)
        if (m->IsActive())
            out << m->Folder();
    return out;
}

} // namespace korvex
