// TFolderMon watches one folder (and its subtree) for changes and reports each change on
// the thread that owns the monitor.
//
// Threads: Activate watches the folder itself on the owner's thread; TFolderMonWorker then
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

enum class TChangeType {
    ctFileName = 0x1,
    ctDirName = 0x2,
    ctAttr = 0x4,
    ctSize = 0x8,
    ctLastWriteTime = 0x10,
    ctLastAccessTime = 0x20,
    ctCreationTime = 0x40,
    ctSecurityAttr = 0x100,
};
Q_DECLARE_FLAGS(TChangeTypes, TChangeType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChangeTypes)

enum class TFolderAction { faNew, faRemoved, faModified, faRenamedOld, faRenamedNew };

// "New", "Removed", "Modified", "Old Name", "New name".
QString folderActionName(TFolderAction action);

struct TFolderItemInfo {
    QString Name; // relative to the watched folder
    TFolderAction Action = TFolderAction::faNew;
};

// The monitor's errors carry these fixed English messages.
class FolderMonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFolderMonWorker;

class TFolderMon : public QObject {
    Q_OBJECT
public:
    explicit TFolderMon(QObject* parent = nullptr);
    ~TFolderMon() override;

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
    void setListingProbe(std::function<void(const QString& folder)> probe) { listingProbe_ = std::move(probe); }

Q_SIGNALS:
    void OnFolderChange(korvex::TFolderMon* sender, const korvex::TFolderItemInfo& info);
    void OnActivated(korvex::TFolderMon* sender);
    void OnDeactivated(korvex::TFolderMon* sender);
    // Every subfolder present at Activate is watched now (the root is from Activate on).
    void OnSubtreeWatched(korvex::TFolderMon* sender);
    // The watched folder became unreachable; the monitor deactivated itself.
    void OnFolderLost(korvex::TFolderMon* sender);

private:
    friend class TFolderMonWorker;
    void deliver(quint64 generation, const TFolderItemInfo& info);
    void workerLost(quint64 generation);
    void subtreeWatched(quint64 generation);

    QString folder_;
    TChangeTypes changes_;
    bool subFolders_ = false;
    std::unique_ptr<TFolderMonWorker> worker_;
    quint64 generation_ = 0;
    std::function<void(const QString&)> listingProbe_;
};

} // namespace korvex

Q_DECLARE_METATYPE(korvex::TFolderItemInfo)
