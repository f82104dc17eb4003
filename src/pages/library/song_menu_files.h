// The file work of the song list's commands: copying the chosen files into a folder and
// deleting them from disk. No widgets; failures are returned so the caller can report them.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace korvex {

struct FileBatchResult {
    QStringList done;    // source paths handled
    QStringList failed;  // source paths that could not be handled
};

// Copies each file into `folder` under its own name. A name already taken there gets
// "name (1).ext", "name (2).ext" … rather than replacing someone's file; a copy is written
// beside the target first and renamed when whole, so a failed copy leaves nothing behind.
// Safe to call off the UI thread.
FileBatchResult copyFilesInto(const QStringList& paths, const QString& folder);

// Deletes each file, clearing a read-only mark first. `beforeDelete` runs for each path
// first (playback lets go of the file).
FileBatchResult deleteFiles(const QStringList& paths, const std::function<void(const QString&)>& beforeDelete);

} // namespace korvex
