// FolderWatcher watches one folder (and its subtree) for changes and reports each change on
// the thread that owns the monitor.
//
// Threads: Activate watches the folder itself on the owner's thread; FolderWatcherWorker then
// walks the subfolders and watches each (a big or slow tree never holds up the owner), and
// blocks in poll() on an inotify descriptor and a wake-up descriptor. It hands every change
// to the owner's thread with a queued call tagged with the worker's generation; Deactivate
// wakes the worker, waits for it (at once: the walk stops between two folders, nothing else
// but poll() blocks) and bumps the generation, so calls still queued from it are dropped.
#pragma once
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <stdexcept>

namespace korvex {

enum class FolderChangeType {
    ctFileName = 0x1,
    ctDirName = 0x2,
    ctAttr = 0x4,
    ctSize = 0x8,
    ctLastWriteTime = 0x10,
    ctLastAccessTime = 0x20,
    ctCreationTime = 0x40,
    ctSecurityAttr = 0x100,
};
Q_DECLARE_FLAGS(TChangeTypes, FolderChangeType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChangeTypes)

enum class FolderAction { faNew, faRemoved, faModified, faRenamedOld, faRenamedNew };

// "New", "Removed", "Modified", "Old Name", "New name".
QString folderActionName(FolderAction action);

struct FolderItemInfo {
    QString Name; // relative to the watched folder
    FolderAction Action = FolderAction::faNew;
};

// The monitor's errors carry these fixed English messages.
class FolderWatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FolderWatcherWorker;

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    void Activate();
    void Deactivate();
    bool IsActive() const { return static_cast<bool>(worker_); }

    QString Folder() const { return folder_; }
    void setFolder(const QString& folder);
    TChangeTypes MonitoredChanges() const { return changes_; }
    void setMonitoredChanges(TChangeTypes changes);
    bool MonitorSubFolders() const { return subFolders_; }
    void setMonitorSubFolders(bool on);
    // Called on the watcher's thread before each folder of the first walk is listed (tests
    // hold the walk with it); taken at Activate.
    void setListingProbe(std::function<void(const QString& folder)> probe) {
        listingProbe_ = std::move(probe);
    }

Q_SIGNALS:
    void folderChanged(korvex::FolderWatcher* sender, const korvex::FolderItemInfo& info);
    void watchStarted(korvex::FolderWatcher* sender);
    void watchStopped(korvex::FolderWatcher* sender);
    // Every subfolder present at Activate is watched now (the root is from Activate on).
    void subtreeReady(korvex::FolderWatcher* sender);
    // The watched folder became unreachable; the monitor deactivated itself.
    void folderLost(korvex::FolderWatcher* sender);

private:
    friend class FolderWatcherWorker;
    void deliver(quint64 generation, const FolderItemInfo& info);
    void workerLost(quint64 generation);
    void subtreeWatched(quint64 generation);

    QString folder_;
    TChangeTypes changes_;
    bool subFolders_ = false;
    std::unique_ptr<FolderWatcherWorker> worker_;
    quint64 generation_ = 0;
    std::function<void(const QString&)> listingProbe_;
};

} // namespace korvex

Q_DECLARE_METATYPE(korvex::FolderItemInfo)
