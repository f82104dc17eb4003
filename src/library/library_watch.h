// Watches every library folder (one FolderWatcher each, whole subtree, file names, folder names
// and writes) and hands new media files to the library model's rescan.
#pragma once
#include "library/folder_watcher.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvex {

class LibraryModel;

class LibraryWatch : public QObject {
    Q_OBJECT
public:
    explicit LibraryWatch(LibraryModel* model, QObject* parent = nullptr);
    ~LibraryWatch() override;

    // Watches the existing folders among `folders`, replacing any earlier watch. Returns the
    // number of folders watched; a folder that cannot be watched is skipped.
    int start(const QStringList& folders);
    void stop();
    QStringList watchedFolders() const;

private:
    LibraryModel* model_;
    std::vector<std::unique_ptr<FolderWatcher>> monitors_;
};

} // namespace korvex
