// The watcher thread of TFolderMon (inotify). Private to the monitor.
#pragma once
#include "library/folder_mon.h"

#include <QHash>
#include <QThread>

#include <functional>

namespace korvex {

class TFolderMonWorker : public QThread {
public:
    // Opens the folder's watches; throws FolderMonError when `owner` is null.
    TFolderMonWorker(TFolderMon* owner, quint64 generation);
    ~TFolderMonWorker() override;

    // Wakes the thread and makes it end.
    void stop();

protected:
    void run() override;

private:
    bool addWatch(const QString& relative);
    void addWatches(const QString& relative, bool reportContents);
    void addSubfolders(const QString& relative, bool reportContents);
    void report(const QString& name, TFolderAction action);
    void handleBatch(const char* data, qsizetype size);

    TFolderMon* owner_;
    quint64 generation_;
    QString root_;
    bool subtree_;
    quint32 mask_ = 0;       // inotify events wanted
    bool files_ = false;     // report file-name changes
    bool dirs_ = false;      // report folder-name changes
    int inotify_ = -1;
    int wake_ = -1;
    int rootWatch_ = -1;
    std::function<void(const QString&)> probe_; // TFolderMon::setListingProbe
    QHash<int, QString> watches_; // watch descriptor -> folder relative to the root
};

} // namespace korvex
