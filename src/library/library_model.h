// The media library of the main window without its pages: the folder list, the lists
// `listALL`, `musicall` and `Videolist`, the full scan, the watcher's rescan, the adoption of
// new files, the "ok" reload and the notice state. Pages and the main window drive it and
// listen to its signals.
//
// Threads: every public method and every signal runs on the thread that owns the model (the
// UI thread). Walks and tag reading run on one job thread at a time, over copies of the
// lists; their results are applied back on the owner thread in the order the scan found the
// files. The destructor cancels and joins a running job.
#pragma once
#include "library/file_types.h"
#include "library/folder_scan.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace korvex {

// Interface texts the model writes into lists and notices; the main window passes them from
// the language table (numbers in brackets).
struct LibraryTexts {
    QString unknown;      // [11] empty artist, album, genre, year
    QString newFiles;     // [205] notice: new files found
    QString noticeButton; // [206] notice button caption
    QString noFolders;    // [207] notice: no library folders
};

enum class LibraryNotice { Hidden, NewFiles, NoFolders };

class LibraryModel : public QObject {
    Q_OBJECT
public:
    explicit LibraryModel(QObject* parent = nullptr);
    ~LibraryModel() override;

    void setTexts(const LibraryTexts& texts) { texts_ = texts; }
    const LibraryTexts& texts() const { return texts_; }
    void setFileTypes(const FileTypeTests& tests) { tests_ = tests; }
    const FileTypeTests& fileTypes() const { return tests_; }
    // Playlist import of ".m3u" files met by the full scan (setting 42); empty: off.
    void setM3uImport(std::function<void(const QString&)> import) {
        importM3u_ = std::move(import);
    }
    // The new-music playlist step of the adoption (setting 19); empty: off.
    void setNewMusicPlaylist(std::function<void(const QStringList&)> add) {
        newMusicPlaylist_ = std::move(add);
    }

    // Library folders (ListBox1) and "findfolder.ini".
    void loadFolders();
    const QStringList& folders() const { return folders_; }
    bool addFolder(const QString& folder);
    bool removeFolder(int index);
    // Empties the folder list and every library list, and writes the files empty.
    bool clearFolders();

    // "fileformat.ini" for the check process (written when the library has folders).
    bool writeFileFormat() const;

    // Start-up: "video.list" into Videolist and "wayALL.list" into listALL (read when first
    // needed: by a rescan or listALL()).
    void loadLibraryLists();
    // The hand-off code "ok" from the check process: reloads Videolist, listALL and musicall
    // and shows the new-files notice.
    void reloadFromCheckMode();

    const QStringList& listALL() const;
    const QStringList& musicall() const { return lists_.musicall; }
    const QStringList& Videolist() const { return lists_.Videolist; }

    // The full scan. With an empty `browsedFolder` it walks every existing library folder and
    // rebuilds "media.list" from empty, keeping the entries of library folders that cannot be
    // read now (missing, or their file system not mounted: a drive that is out); with a folder (the
    // folder page) it walks only that folder and leaves the files alone: the entries land in
    // folderPageEntries(). False while another job runs.
    bool scanLibrary(const QString& browsedFolder = {});
    // The watcher's rescan of one folder: new paths join the lists and show the notice.
    // Queued behind a running job.
    void rescanWatchedFolder(const QString& folder);
    // The notice button while it shows the new-files text. False while another job runs.
    bool adoptNewFiles();
    // The notice button while it shows the no-folders text: empties musicall, hides the notice.
    void dismissNoFolders();

    bool busy() const { return job_ != nullptr; }
    // Entry lines of the last folder-page scan (ListBoxwaysong / bufway while the page is open).
    const QStringList& folderPageEntries() const { return folderPageEntries_; }

    // The watcher's change handler: a new media file sets the changed flag and rescans.
    void onWatchedChange(const QString& watchedFolder, const QString& relativeName, bool isNew);
    bool libraryChanged() const { return changed_; }
    void clearLibraryChanged();

    // A file whose tags were just written (the tag editor): its entry in "media.list" is read
    // afresh and replaced where it stands, and entryChanged tells the open views; no rescan.
    // False when the file has no entry there or the list could not be written.
    bool updateEntry(const QString& path);

    LibraryNotice notice() const { return notice_; }
    QString noticeText() const;
    QString noticeButtonText() const { return texts_.noticeButton; }
    void showNoFoldersNotice();
    void hideNotice();

Q_SIGNALS:
    void scanProgress(int done, int total);
    // A full scan or an adoption has written the library: open the all-songs page.
    void libraryBuilt();
    void folderPageBuilt();
    void noticeChanged(korvex::LibraryNotice notice);
    void listsChanged();
    void busyChanged(bool busy);
    // The changed-library flag (libraryChanged) was set or cleared.
    void newFilesFlagChanged(bool changed);
    // One entry of "media.list" was replaced (title|artist|album|genre|year|path|duration).
    void entryChanged(const QString& path, const QString& line);

private:
    struct Job;
    void startJob(std::function<void(const std::atomic<bool>&)> work, std::function<void()> apply);
    void finishJob();
    void cancelJob();
    void runPendingRescans();
    std::function<void(int, int)> progressReporter();
    bool writeFolders() const;
    static QSet<QString> libraryPaths();
    void setNotice(LibraryNotice n);

    LibraryTexts texts_;
    FileTypeTests tests_;
    std::function<void(const QString&)> importM3u_;
    std::function<void(const QStringList&)> newMusicPlaylist_;
    QStringList allFolders_; // every line of "findfolder.ini", also folders now missing
    QStringList folders_;    // the existing ones (ListBox1)
    // listALL is read from its file when first needed (listAllPending_).
    mutable ScanLists lists_;
    mutable bool listAllPending_ = false;
    QStringList folderPageEntries_;
    QStringList pendingRescans_;
    LibraryNotice notice_ = LibraryNotice::Hidden;
    bool changed_ = false;
    std::unique_ptr<Job> job_;
};

// Whether `path` lies inside `folder` (at any depth).
bool isUnderFolder(const QString& path, const QString& folder);

// The entries of "media.list" and "video.list" under folders that cannot be read now, appended
// to what a scan found (nothing twice): a scan while a drive is out keeps that drive's songs.
void keepEntriesUnder(const QStringList& absentFolders, QStringList& entries, ScanLists& lists);

// The library entries of `paths` in order, tags read on all cores.
QStringList buildEntryLines(const QStringList& paths, const QString& unknown,
                            const std::function<void(int, int)>& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

} // namespace korvex
