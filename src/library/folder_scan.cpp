#include "library/folder_scan.h"

#include "core/fields.h"
#include "library/log.h"

#include <QDir>
#include <QFileInfo>

namespace korvex {
namespace {

void walk(const QString& folder, QStringList& out, QSet<QString>& seen,
          const std::atomic<bool>* cancel) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || seen.contains(canonical))
        return;
    seen.insert(canonical);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                       QDir::System,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return;
        if (e.isDir())
            walk(e.filePath(), out, seen, cancel);
        else if (e.isFile())
            out.append(e.filePath());
    }
}

// A line break in a file name would split its line in every list the library writes, and
// the path read back would be another one: such a file is left out, and said so.
bool storable(const QString& path) {
    if (!HoldsLineBreak(path))
        return true;
    qCWarning(lcLibrary) << "left out of the library, its name holds a line break:" << path;
    return false;
}

bool isMp4Exactly(const QString& ext) {
    return ext == QLatin1String(".mp4") || ext == QLatin1String(".MP4");
}

} // namespace

QStringList walkFolder(const QString& folder, const std::atomic<bool>* cancel) {
    QStringList out;
    QSet<QString> seen;
    walk(QDir::cleanPath(folder), out, seen, cancel);
    return out;
}

void scanFolderFile(const QString& path, const FileTypeTests& tests, ScanLists& lists,
                    const std::function<void(const QString&)>& importM3u) {
    const QString ext = fileExtension(path);
    if (importM3u && ext == QLatin1String(".m3u"))
        importM3u(path);
    if (!tests.isMediaFile(path) || !storable(path))
        return;
    lists.listALL.append(path);
    if (tests.isAudioFile(path)) {
        if (!isMp4Exactly(ext))
            lists.musicall.append(path);
        if (tests.isVideoFile(path))
            lists.Videolist.append(path);
    }
}

void RescanState::rebuildSets() {
    inAll = QSet<QString>(lists.listALL.cbegin(), lists.listALL.cend());
    inMusic = QSet<QString>(lists.musicall.cbegin(), lists.musicall.cend());
    inVideo = QSet<QString>(lists.Videolist.cbegin(), lists.Videolist.cend());
}

bool rescanFolderFile(const QString& path, const FileTypeTests& tests, RescanState& s) {
    if (!tests.isMediaFile(path) || !storable(path))
        return false;
    if (!s.inAll.contains(path)) {
        s.inAll.insert(path);
        s.lists.listALL.append(path);
    }
    bool found = false;
    if (tests.isAudioFile(path)) {
        // A file already waiting in musicall is not added twice: every rescan walks the whole
        // folder again, and each copy would become one more library line.
        if (!isMp4Exactly(fileExtension(path)) && !s.known.contains(path) &&
            !s.inMusic.contains(path)) {
            s.inMusic.insert(path);
            s.lists.musicall.append(path);
            found = true;
        }
        if (tests.isVideoFile(path) && !s.inVideo.contains(path)) {
            s.inVideo.insert(path);
            s.lists.Videolist.append(path);
            found = true;
        }
    }
    return found;
}

} // namespace korvex
