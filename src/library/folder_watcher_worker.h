// The watcher thread of FolderWatcher (inotify). Private to the monitor.
//
// A plain thread with no event loop: it only polls, so it needs nothing of QThread, and a
// join is a hand-over that every tool sees (the owner destroys the worker right after it).
// `interrupted_` is the one field both threads touch; everything else is the worker
// thread's between start() and wait().
#pragma once
#include "library/folder_watcher.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <thread>

namespace korvex {

class FolderWatcherWorker {
public:
    // Opens the folder's watches; throws FolderWatchError when `owner` is null.
    FolderWatcherWorker(FolderWatcher* owner, quint64 generation);
    // Stops and joins the thread when the owner has not.
    ~FolderWatcherWorker();
    FolderWatcherWorker(const FolderWatcherWorker&) = delete;
    FolderWatcherWorker& operator=(const FolderWatcherWorker&) = delete;

    void start();
    // Wakes the thread and makes it end.
    void stop();
    // Returns once the thread has ended.
    void wait();

private:
    void run();
    bool addWatch(const QString& relative);
    void addWatches(const QString& relative, bool reportContents);
    void addSubfolders(const QString& relative, bool reportContents);
    void report(const QString& name, FolderAction action);
    void handleBatch(const char* data, qsizetype size);

    FolderWatcher* owner_;
    quint64 generation_;
    QString root_;
    bool subtree_;
    quint32 mask_ = 0;   // inotify events wanted
    bool files_ = false; // report file-name changes
    bool dirs_ = false;  // report folder-name changes
    int inotify_ = -1;
    int wake_ = -1;
    int rootWatch_ = -1;
    std::function<void(const QString&)> probe_; // FolderWatcher::setListingProbe
    QHash<int, QString> watches_;               // watch descriptor -> folder relative to the root
    std::atomic<bool> interrupted_{false};
    std::thread thread_;
};

} // namespace korvex
