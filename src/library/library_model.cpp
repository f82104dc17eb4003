/*
 * Holds the library's folder list and in-memory lists, and runs each scan as one background job
 * whose result is applied on the owner thread. startJob starts a thread that runs the work closure
 * over captured copies and a shared Result. If that thread ends uncancelled, it queues finishJob,
 * which joins it, clears job_, runs the apply closure, reports idle and starts any rescans that
 * were queued meanwhile. cancelJob and the destructor set the cancel flag and join, so no apply
 * step runs after them. Folder edits are written to "findfolder.ini" at once and undone in memory
 * when the write fails.
 */
#include "library/library_model.h"

#include "core/text_file.h"
#include "library/library_files.h"
#include "library/library_mounts.h"
#include "library/log.h"
#include "library/tag_scan.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace korvex {

// The state of the single running job: the cancel flag the work polls, its thread, and the apply
// step that finishJob runs after the join.
struct LibraryModel::Job {
    std::atomic<bool> cancel{false};
    std::thread thread;
    std::function<void()> apply;
};

// Reads the tags of all paths in parallel and makes one entry per path, in input order; results is
// indexed by the same position. A result with FormatNone gets the null-tags entry: the file-name
// title and `unknown` fields.
QStringList buildEntryLines(const QStringList& paths, const QString& unknown,
                            const std::function<void(int, int)>& progress,
                            const std::atomic<bool>* cancel) {
    TagScanOptions options;
    options.progress = progress;
    options.cancel = cancel;
    const std::vector<TagResult> results = readTagsParallel(paths, options);
    QStringList lines;
    lines.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const TagResult& r = results[static_cast<size_t>(i)];
        lines.append(
            makeLibraryEntry(paths[i], r.format != FormatNone ? &r.tags : nullptr, unknown));
    }
    return lines;
}

// A plain prefix test after cleaning only the folder, so the path must already be clean. The
// character after the prefix must be "/", so "/music2/a" is not under "/music". A root ending in
// "/", such as "/", matches any longer path. A path equal to the folder is not under it.
bool isUnderFolder(const QString& path, const QString& folder) {
    const QString root = QDir::cleanPath(folder);
    return path.size() > root.size() && path.startsWith(root) &&
           (path.at(root.size()) == u'/' || root.endsWith(u'/'));
}

namespace {
bool underAny(const QString& path, const QStringList& folders) {
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&path](const QString& f) { return isUnderFolder(path, f); });
}
} // namespace

// The sets make the duplicate checks linear: inMedia holds the paths of the entries the scan
// found, inAll the current listALL. Each old "media.list" line whose path lies under an absent
// folder is appended whole, with its old tags, and its path joins listALL if missing.
void keepEntriesUnder(const QStringList& absentFolders, QStringList& entries, ScanLists& lists) {
    QSet<QString> inAll(lists.listALL.cbegin(), lists.listALL.cend());
    QSet<QString> inMedia;
    for (const QString& line : std::as_const(entries))
        inMedia.insert(entryPath(line));
    for (const QString& line : readUtf16List(LibraryFile::path(LibraryFile::media()))) {
        const QString path = entryPath(line);
        if (path.isEmpty() || !underAny(path, absentFolders) || inMedia.contains(path))
            continue;
        inMedia.insert(path);
        entries.append(line);
        if (!inAll.contains(path)) {
            inAll.insert(path);
            lists.listALL.append(path);
        }
    }
    QSet<QString> inVideo(lists.Videolist.cbegin(), lists.Videolist.cend());
    // "video.list" holds bare paths, not entry lines, so each line is compared directly.
    for (const QString& path : readUtf16List(LibraryFile::path(LibraryFile::video()))) {
        if (path.isEmpty() || !underAny(path, absentFolders) || inVideo.contains(path))
            continue;
        inVideo.insert(path);
        lists.Videolist.append(path);
        if (!inAll.contains(path)) {
            inAll.insert(path);
            lists.listALL.append(path);
        }
    }
}

LibraryModel::LibraryModel(QObject* parent) : QObject(parent) {
    // Starts with tests built from an empty pattern list until setFileTypes replaces them.
    tests_ = FileTypeTests(FileTypePatterns::build({}));
}

LibraryModel::~LibraryModel() {
    // The job thread captures this, so it is joined before the members go. Setting cancel first
    // makes the work stop early and skip queuing finishJob.
    if (job_) {
        job_->cancel = true;
        job_->thread.join();
    }
}

// ---- folder list ---------------------------------------------------------------------

void LibraryModel::loadFolders() {
    // allFolders_ keeps every nonblank line, including folders that are gone, so the next write
    // preserves them. folders_ holds only those that exist now.
    allFolders_ = readDetectedList(LibraryFile::path(LibraryFile::findFolder()));
    allFolders_.removeAll(QString());
    folders_.clear();
    for (const QString& f : allFolders_)
        if (QFileInfo(f).isDir())
            folders_.append(f);
}

bool LibraryModel::writeFolders() const {
    // The 8-bit file of the original is plain UTF-8 here (the system code page).
    return writeListFile(LibraryFile::path(LibraryFile::findFolder()), allFolders_,
                         TextEncoding::Utf8);
}

bool LibraryModel::addFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // The cleaned path is what is stored and compared, so "/a/b/" and "/a/b" count as one folder.
    if (clean.isEmpty() || !QFileInfo(clean).isDir() || allFolders_.contains(clean))
        return false;
    allFolders_.append(clean);
    folders_.append(clean);
    // When the write fails, the folder just appended is removed from both lists, so memory matches
    // the file again.
    if (!writeFolders()) {
        allFolders_.removeLast();
        folders_.removeLast();
        return false;
    }
    return true;
}

bool LibraryModel::removeFolder(int index) {
    if (index < 0 || index >= folders_.size())
        return false;
    const QStringList beforeAll = allFolders_, beforeShown = folders_;
    // The index refers to folders_. allFolders_ may also hold missing folders, so the path is
    // removed from it by value, first match only.
    allFolders_.removeOne(folders_[index]);
    folders_.removeAt(index);
    if (!writeFolders()) {
        allFolders_ = beforeAll;
        folders_ = beforeShown;
        return false;
    }
    return true;
}

bool LibraryModel::clearFolders() {
    // The job is cancelled before the lists are emptied, so no apply step can fill them again
    // afterwards.
    cancelJob();
    allFolders_.clear();
    folders_.clear();
    lists_ = {};
    listAllPending_ = false;
    folderPageEntries_.clear();
    pendingRescans_.clear();
    bool ok = writeFolders();
    // Each write is attempted even when an earlier one failed; the result is true only if all
    // three succeed.
    ok = writeUtf16List(LibraryFile::path(LibraryFile::video()), {}) && ok;
    ok = writeUtf16List(LibraryFile::path(LibraryFile::media()), {}) && ok;
    Q_EMIT listsChanged();
    return ok;
}

bool LibraryModel::writeFileFormat() const {
    return tests_.patterns().save(LibraryFile::path(LibraryFile::fileFormat()));
}

// ---- lists ---------------------------------------------------------------------------

void LibraryModel::loadLibraryLists() {
    lists_.Videolist = readDetectedList(LibraryFile::path(LibraryFile::video()));
    // "wayALL.list" names every file of the library: only a rescan needs it, so it is read
    // when one does (or someone asks), not held from the start.
    lists_.listALL.clear();
    listAllPending_ = true;
    Q_EMIT listsChanged();
}

const QStringList& LibraryModel::listALL() const {
    if (listAllPending_) {
        // This runs inside a const accessor, hence the mutable members. The first call after
        // loadLibraryLists reads the file, and later calls reuse it.
        lists_.listALL = readUtf16List(LibraryFile::path(LibraryFile::wayAll()));
        listAllPending_ = false;
    }
    return lists_.listALL;
}

void LibraryModel::reloadFromCheckMode() {
    lists_.Videolist = readDetectedList(LibraryFile::path(LibraryFile::video()));
    lists_.listALL = readUtf16List(LibraryFile::path(LibraryFile::wayAll()));
    // All three lists are read at once, and the pending flag is cleared so that listALL() does not
    // read the file again.
    listAllPending_ = false;
    lists_.musicall = readUtf16List(LibraryFile::path(LibraryFile::musicAll()));
    Q_EMIT listsChanged();
    setNotice(LibraryNotice::NewFiles);
}

QSet<QString> LibraryModel::libraryPaths() {
    QSet<QString> out;
    // Static and based only on the file, so the rescan job can call it off the owner thread. A
    // line without a path adds the empty string to the set.
    const QStringList lines = readUtf16List(LibraryFile::path(LibraryFile::media()));
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.insert(entryPath(line));
    return out;
}

// ---- notice --------------------------------------------------------------------------

QString LibraryModel::noticeText() const {
    switch (notice_) {
    case LibraryNotice::NewFiles:
        return texts_.newFiles;
    case LibraryNotice::NoFolders:
        return texts_.noFolders;
    case LibraryNotice::Hidden:
        break;
    }
    return {};
}

void LibraryModel::setNotice(LibraryNotice n) {
    // Emits only on a real change, so repeated calls with the same notice send no signal.
    if (notice_ == n)
        return;
    notice_ = n;
    Q_EMIT noticeChanged(n);
}

bool LibraryModel::updateEntry(const QString& path) {
    const QString file = LibraryFile::path(LibraryFile::media());
    QStringList lines = readUtf16List(file);
    // The tags are read synchronously on the calling thread, for this one path, with no progress
    // or cancel.
    const QString line = buildEntryLines({path}, texts_.unknown).value(0);
    bool found = false;
    // Every line with that path is replaced, duplicates included. When none matches, the file is
    // not written.
    for (QString& l : lines)
        if (entryPath(l) == path) {
            l = line;
            found = true;
        }
    if (!found || !writeUtf16List(file, lines))
        return false;
    Q_EMIT entryChanged(path, line);
    return true;
}

void LibraryModel::showNoFoldersNotice() {
    setNotice(LibraryNotice::NoFolders);
}
void LibraryModel::hideNotice() {
    setNotice(LibraryNotice::Hidden);
}

void LibraryModel::dismissNoFolders() {
    lists_.musicall.clear();
    hideNotice();
    Q_EMIT listsChanged();
}

// ---- jobs ----------------------------------------------------------------------------

void LibraryModel::startJob(std::function<void(const std::atomic<bool>&)> work,
                            std::function<void()> apply) {
    // Callers check job_ before calling. The thread holds only a raw Job pointer, which stays
    // valid because finishJob and cancelJob join before resetting job_.
    job_ = std::make_unique<Job>();
    job_->apply = std::move(apply);
    Job* job = job_.get();
    Q_EMIT busyChanged(true);
    job->thread = std::thread([this, job, work = std::move(work)] {
        try {
            work(job->cancel);
        } catch (const std::exception& e) {
            qCWarning(lcLibrary) << "library job failed:" << e.what();
        }
        // A cancelled job queues nothing, because whoever cancelled it joins and resets job_
        // itself. The queued call runs finishJob on the owner thread, with this as its context.
        if (!job->cancel.load())
            QMetaObject::invokeMethod(
                this, [this] { finishJob(); }, Qt::QueuedConnection);
    });
}

void LibraryModel::finishJob() {
    if (!job_)
        return;
    // finishJob is queued only at the very end of the thread's function, so the join waits for
    // little. job_ is cleared before apply, so busy() is false there and runPendingRescans can
    // start the next job.
    job_->thread.join();
    std::function<void()> apply = std::move(job_->apply);
    job_.reset();
    apply();
    Q_EMIT busyChanged(false);
    runPendingRescans();
}

void LibraryModel::cancelJob() {
    if (!job_)
        return;
    job_->cancel = true;
    job_->thread.join();
    job_.reset();
    Q_EMIT busyChanged(false);
}

std::function<void(int, int)> LibraryModel::progressReporter() {
    // Runs on the job thread; each report is queued to the owner thread as a scanProgress signal.
    return [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { Q_EMIT scanProgress(done, total); }, Qt::QueuedConnection);
    };
}

bool LibraryModel::scanLibrary(const QString& browsedFolder) {
    if (job_)
        return false;
    const bool folderPage = !browsedFolder.isEmpty();
    // The lists are emptied before the job starts, and "wayALL.list" is not read back, because the
    // scan's result replaces them.
    lists_ = {};
    listAllPending_ = false;
    Q_EMIT listsChanged();
    QStringList roots, absent;
    if (folderPage) {
        // A browsed folder that does not exist leaves roots empty, and the job then produces empty
        // lists and entries.
        if (QFileInfo(browsedFolder).isDir())
            roots.append(browsedFolder);
    } else {
        // A library folder that cannot be read now (a drive taken out, its mount point left
        // empty, a share not mounted) keeps its entries: rebuilding from what can be seen
        // would drop them for good.
        absent = unavailableLibraryFolders(allFolders_);
        // Only existing folders are walked, minus those judged unavailable, for example an
        // existing but empty mount point whose fstab entry is not mounted.
        for (const QString& f : folders_)
            if (!absent.contains(f))
                roots.append(f);
    }

    struct Result {
        ScanLists lists;
        QStringList m3u, entries;
        bool written = true;
    };
    // The Result is shared by the work and apply closures. Everything else the work needs is
    // copied here, so the job thread never reads members.
    auto res = std::make_shared<Result>();
    const FileTypeTests tests = tests_;
    // Only whether an import is set is captured. The import function itself is called by apply on
    // the owner thread, which checks importM3u_ again.
    const bool importM3u = static_cast<bool>(importM3u_);
    const QString unknown = texts_.unknown;
    auto progress = progressReporter();

    startJob(
        [=](const std::atomic<bool>& cancel) {
            auto collectM3u = [&](const QString& p) { res->m3u.append(p); };
            std::function<void(const QString&)> m3uHook;
            if (importM3u)
                m3uHook = collectM3u;
            for (const QString& root : roots)
                for (const QString& file : walkFolder(root, &cancel))
                    scanFolderFile(file, tests, res->lists, m3uHook);
            res->entries = buildEntryLines(res->lists.musicall, unknown, progress, &cancel);
            // Entries of absent folders are added only on a full, uncancelled scan, and after the
            // scan's own entries, so a path the scan found keeps its new line.
            if (!folderPage && !cancel && !absent.isEmpty()) {
                keepEntriesUnder(absent, res->entries, res->lists);
            }
            if (!folderPage && !cancel) {
                // A full scan rebuilds the library from empty: every file found once, no
                // second copy of the lines the library already had.
                res->written =
                    writeUtf16List(LibraryFile::path(LibraryFile::media()), res->entries) &&
                    writeUtf16List(LibraryFile::path(LibraryFile::video()), res->lists.Videolist);
            }
        },
        [this, res, folderPage] {
            for (const QString& m3u : std::as_const(res->m3u))
                if (importM3u_)
                    importM3u_(m3u);
            // musicall fed the entry lines and is cleared here, so the scanned audio is not
            // offered for adoption. listALL and Videolist come from the scan.
            lists_ = res->lists;
            lists_.musicall.clear();
            if (!res->written)
                qCWarning(lcLibrary) << "the library lists could not be written";
            Q_EMIT listsChanged();
            // A folder-page scan writes no file; its entries are held only in folderPageEntries_.
            if (folderPage) {
                folderPageEntries_ = res->entries;
                Q_EMIT folderPageBuilt();
            } else {
                Q_EMIT libraryBuilt();
            }
        });
    return true;
}

void LibraryModel::rescanWatchedFolder(const QString& folder) {
    if (job_) {
        if (!pendingRescans_.contains(folder))
            pendingRescans_.append(folder);
        return;
    }
    struct Result {
        RescanState state;
        qsizetype all0 = 0, music0 = 0, video0 = 0;
        bool found = false;
    };
    auto res = std::make_shared<Result>();
    // The job works on a copy of the lists. Their sizes are recorded so apply can tell which items
    // the rescan appended.
    res->state.lists = lists_;
    // Not read yet: the job reads "wayALL.list", off this thread.
    const bool readAll = listAllPending_;
    res->all0 = lists_.listALL.size();
    res->music0 = lists_.musicall.size();
    res->video0 = lists_.Videolist.size();
    const FileTypeTests tests = tests_;
    startJob(
        [res, tests, folder, readAll](const std::atomic<bool>& cancel) {
            if (readAll)
                res->state.lists.listALL = readUtf16List(LibraryFile::path(LibraryFile::wayAll()));
            // known is the set of paths already in "media.list", read by the job from the file.
            res->state.known = libraryPaths();
            res->state.rebuildSets();
            for (const QString& file : walkFolder(folder, &cancel))
                res->found = rescanFolderFile(file, tests, res->state) || res->found;
        },
        [this, res] {
            // Lists may have been reloaded meanwhile (an "ok" hand-off): add only what is new.
            auto merge = [](QStringList& into, const QStringList& from, qsizetype start) {
                QSet<QString> have(into.cbegin(), into.cend());
                for (qsizetype i = start; i < from.size(); ++i)
                    if (!have.contains(from[i])) {
                        have.insert(from[i]);
                        into.append(from[i]);
                    }
            };
            // While listALL is still unread on the owner side, the job's copy replaces it whole
            // instead of being merged.
            if (listAllPending_) {
                // Read by the job: the list of the file plus what the rescan added to it.
                lists_.listALL = res->state.lists.listALL;
                listAllPending_ = false;
            } else {
                merge(lists_.listALL, res->state.lists.listALL, res->all0);
            }
            merge(lists_.musicall, res->state.lists.musicall, res->music0);
            merge(lists_.Videolist, res->state.lists.Videolist, res->video0);
            Q_EMIT listsChanged();
            if (res->found)
                setNotice(LibraryNotice::NewFiles);
        });
}

void LibraryModel::runPendingRescans() {
    // Starts the oldest queued folder. Since that sets job_, the rest wait for the next finishJob.
    while (!job_ && !pendingRescans_.isEmpty())
        rescanWatchedFolder(pendingRescans_.takeFirst());
}

void LibraryModel::onWatchedChange(const QString& watchedFolder, const QString& relativeName,
                                   bool isNew) {
    // Only additions of media files count; removals and other files are ignored.
    if (!isNew || !tests_.isMediaFile(watchedFolder + u'/' + relativeName))
        return;
    // The flag is raised once and stays set until clearLibraryChanged. A rescan is requested for
    // every qualifying file, and while a job runs, repeated requests for the same folder are
    // folded into one.
    if (!changed_) {
        changed_ = true;
        Q_EMIT newFilesFlagChanged(true);
    }
    rescanWatchedFolder(watchedFolder);
}

void LibraryModel::clearLibraryChanged() {
    if (!changed_)
        return;
    changed_ = false;
    Q_EMIT newFilesFlagChanged(false);
}

bool LibraryModel::adoptNewFiles() {
    if (job_)
        return false;
    hideNotice();
    // The playlist step runs before the job, on this snapshot, whether or not the later write
    // succeeds.
    const QStringList newAudio = lists_.musicall;
    if (newMusicPlaylist_ && !newAudio.isEmpty())
        newMusicPlaylist_(newAudio);

    struct Result {
        bool written = false;
    };
    auto res = std::make_shared<Result>();
    const QStringList videos = lists_.Videolist;
    const QString unknown = texts_.unknown;
    auto progress = progressReporter();
    startJob(
        [=](const std::atomic<bool>& cancel) {
            const QStringList entries = buildEntryLines(newAudio, unknown, progress, &cancel);
            // A cancelled job writes nothing, and no apply step follows.
            if (cancel)
                return;
            QStringList lines = readUtf16List(LibraryFile::path(LibraryFile::media()));
            // The new entries are appended to the file as it is now, with no duplicate check.
            // "video.list" is written from the snapshot taken at the start.
            lines += entries;
            res->written = writeUtf16List(LibraryFile::path(LibraryFile::media()), lines) &&
                           writeUtf16List(LibraryFile::path(LibraryFile::video()), videos);
        },
        [this, res, newAudio] {
            if (!res->written) {
                // Nothing is lost: the files stay pending and the notice comes back.
                qCWarning(lcLibrary) << "the library lists could not be written";
                setNotice(LibraryNotice::NewFiles);
                return;
            }
            // Only the adopted files leave musicall: a rescan may have added more meanwhile.
            const QSet<QString> adopted(newAudio.cbegin(), newAudio.cend());
            lists_.musicall.removeIf([&](const QString& p) { return adopted.contains(p); });
            Q_EMIT listsChanged();
            Q_EMIT libraryBuilt();
        });
    return true;
}

} // namespace korvex
