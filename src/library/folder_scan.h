// The walks of the library folders and the rules that put each file found into the lists
// `listALL`, `musicall` and `Videolist`. Pure functions: the model runs them on a worker thread
// over copies of the lists.
#pragma once
#include "library/file_types.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace korvex {

// The files of a folder in walk order: the entries of each folder sorted by name, each
// subfolder walked where it is met. Unreadable folders give nothing; a folder reached again
// through a link is not walked twice.
QStringList walkFolder(const QString& folder, const std::atomic<bool>* cancel = nullptr);

struct ScanLists {
    QStringList listALL;
    QStringList musicall;
    QStringList Videolist;
};

// The full scan's rule for one file: `listALL` without a duplicate check, `musicall` for audio
// other than ".mp4"/".MP4", `Videolist` for files passing both the audio and the video test.
// `importM3u` (may be empty) is offered every ".m3u" file.
void scanFolderFile(const QString& path, const FileTypeTests& tests, ScanLists& lists,
                    const std::function<void(const QString&)>& importM3u = {});

// The lists with lookup sets, for the rescans that add only what is not there yet.
struct RescanState {
    ScanLists lists;
    QSet<QString> inAll, inMusic, inVideo;
    QSet<QString> known; // audio paths the library already holds

    void rebuildSets();
};

// The watcher's and the check mode's rule for one file; true when the file was a find (a new
// audio path for `musicall` or a new video path for `Videolist`).
bool rescanFolderFile(const QString& path, const FileTypeTests& tests, RescanState& state);

} // namespace korvex
