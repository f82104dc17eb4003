/*
 * Runs the inotify watch of one folder tree for FolderWatcher. The constructor turns the owner's
 * change flags into an inotify mask, opens an inotify and an eventfd descriptor and watches the
 * root. run then walks and watches the subfolders, announces that through subtreeWatched, and
 * loops on poll(), handing each read batch to handleBatch. handleBatch maps events on the folders
 * in watches_ to FolderActions and, like the walk, sends each through report as a queued call
 * tagged with the generation.
 */
#include "library/folder_watcher_worker.h"

#include "library/folder_scan.h"
#include "library/log.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace korvex {
namespace {
constexpr int kBufferSize = 32768;
// Added to every watch when the subtree is monitored, so new or moved-in subfolders are seen and
// watched even when name changes are not reported.
constexpr quint32 kTreeEvents = IN_CREATE | IN_MOVED_TO; // to follow new subfolders
} // namespace

FolderWatcherWorker::FolderWatcherWorker(FolderWatcher* owner, quint64 generation)
    : owner_(owner), generation_(generation) {
    if (!owner)
        throw FolderWatchError("Reference to FolderWatcher instance must be specified");
    root_ = QDir::cleanPath(owner->Folder());
    subtree_ = owner->MonitorSubFolders();
    probe_ = owner->listingProbe_;
    const TChangeTypes c = owner->MonitoredChanges();
    files_ = c.testFlag(FolderChangeType::ctFileName);
    dirs_ = c.testFlag(FolderChangeType::ctDirName);
    // A name change shows as a create, a delete or one half of a move.
    if (files_ || dirs_)
        mask_ |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (c.testFlag(FolderChangeType::ctAttr) || c.testFlag(FolderChangeType::ctSecurityAttr))
        mask_ |= IN_ATTRIB;
    if (c.testFlag(FolderChangeType::ctSize) || c.testFlag(FolderChangeType::ctLastWriteTime))
        mask_ |= IN_MODIFY;
    if (c.testFlag(FolderChangeType::ctLastAccessTime))
        mask_ |= IN_ACCESS;
    if (c.testFlag(FolderChangeType::ctCreationTime))
        mask_ |= IN_CREATE;

    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Either descriptor missing makes the constructor throw, so make_unique in Activate fails and
    // worker_ stays empty.
    if (inotify_ < 0 || wake_ < 0)
        throw FolderWatchError("Please supply valid/existing folder");
    // The root's watch exists before Activate returns; its subfolders are walked on the thread.
    addWatch(QString());
}

FolderWatcherWorker::~FolderWatcherWorker() {
    stop();
    wait();
    if (inotify_ >= 0)
        ::close(inotify_);
    if (wake_ >= 0)
        ::close(wake_);
}

void FolderWatcherWorker::start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void FolderWatcherWorker::stop() {
    // Set before the wake-up, so the loop woken by the eventfd counter finds it set; the walk also
    // reads it between folders.
    interrupted_.store(true);
    const quint64 one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
}

void FolderWatcherWorker::wait() {
    if (thread_.joinable())
        thread_.join();
}

bool FolderWatcherWorker::addWatch(const QString& relative) {
    const QString abs = relative.isEmpty() ? root_ : root_ + u'/' + relative;
    // IN_ONLYDIR makes the watch fail when the path is no longer a folder; IN_EXCL_UNLINK stops
    // events for children already unlinked.
    quint32 mask = mask_ | IN_ONLYDIR | IN_EXCL_UNLINK;
    if (subtree_)
        mask |= kTreeEvents;
    // Only the root watches itself; a subfolder's removal or move arrives as an event in its
    // parent's watch.
    if (relative.isEmpty())
        mask |= IN_DELETE_SELF | IN_MOVE_SELF;
    const int wd = inotify_add_watch(inotify_, QFile::encodeName(abs).constData(), mask);
    if (wd < 0) {
        qCWarning(lcLibrary) << "cannot watch" << abs << strerror(errno);
        return false;
    }
    if (relative.isEmpty())
        rootWatch_ = wd;
    watches_.insert(wd, relative);
    return true;
}

// Watches a folder and, for the subtree, its subfolders. A folder that appears while we
// watch may already hold files by the time its watch exists: `reportContents` reports them.
void FolderWatcherWorker::addWatches(const QString& relative, bool reportContents) {
    if (addWatch(relative))
        addSubfolders(relative, reportContents);
}

void FolderWatcherWorker::addSubfolders(const QString& relative, bool reportContents) {
    // Checked per folder, so a stop ends the walk between two folders.
    if (!subtree_ || interrupted_.load())
        return;
    const QString abs = relative.isEmpty() ? root_ : root_ + u'/' + relative;
    // Only the first walk calls the probe; walks of folders that appear later report their
    // contents instead.
    if (!reportContents && probe_)
        probe_(abs);
    const QFileInfoList entries = QDir(abs).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                              QDir::Hidden | QDir::System,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries) {
        const QString rel = relative.isEmpty() ? e.fileName() : relative + u'/' + e.fileName();
        // Folder links are not followed, so a link loop cannot make the walk endless.
        if (e.isDir() && !e.isSymLink()) {
            if (reportContents && dirs_)
                report(rel, FolderAction::faNew);
            addWatches(rel, reportContents);
        } else if (reportContents && files_) {
            report(rel, FolderAction::faNew);
        }
    }
}

void FolderWatcherWorker::report(const QString& name, FolderAction action) {
    // The lambda holds copies, not the worker, so a call still queued after the worker is
    // destroyed touches only the owner.
    FolderWatcher* owner = owner_;
    const quint64 generation = generation_;
    const FolderItemInfo info{name, action};
    QMetaObject::invokeMethod(
        owner, [owner, generation, info] { owner->deliver(generation, info); },
        Qt::QueuedConnection);
}

void FolderWatcherWorker::handleBatch(const char* data, qsizetype size) {
    struct Event {
        int wd;
        quint32 mask, cookie;
        QString name;
    };
    std::vector<Event> events;
    // Each record is a header of sizeof(inotify_event) bytes followed by len name bytes; the next
    // record starts after both, and the loop ends when what is left cannot hold a header.
    for (qsizetype at = 0; at + static_cast<qsizetype>(sizeof(inotify_event)) <= size;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(data + at);
        // All events are copied first so the rename checks can look at the neighbours before and
        // after.
        events.push_back(
            {ev->wd, ev->mask, ev->cookie, ev->len ? QFile::decodeName(ev->name) : QString()});
        at += static_cast<qsizetype>(sizeof(inotify_event)) + ev->len;
    }
    bool rootGone = false;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (e.mask & IN_Q_OVERFLOW) {
            qCWarning(lcLibrary) << "change queue overflow in" << root_;
            continue;
        }
        // A removed watch sends IN_IGNORED; the root's one ends the watch.
        if (e.mask & IN_IGNORED) {
            watches_.remove(e.wd);
            if (e.wd == rootWatch_)
                rootGone = true;
            continue;
        }
        if (e.wd == rootWatch_ && (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
            rootGone = true;
            continue;
        }
        const auto w = watches_.constFind(e.wd);
        // Skips events of watches dropped earlier and events about a watched folder itself, which
        // carry no name.
        if (w == watches_.cend() || e.name.isEmpty())
            continue;
        // For watch "a/b" and name "x.mp3" this gives "a/b/x.mp3"; under the root, just "x.mp3".
        const QString rel = w->isEmpty() ? e.name : *w + u'/' + e.name;
        const bool isDir = e.mask & IN_ISDIR;
        const bool wanted = isDir ? dirs_ : files_;
        if (e.mask & IN_CREATE) {
            if (wanted)
                report(rel, FolderAction::faNew);
            // Watched at once, with whatever it already holds reported as new.
            if (isDir && subtree_)
                addWatches(rel, true);
        } else if (e.mask & IN_MOVED_FROM) {
            // A rename is a MOVED_FROM followed directly by a MOVED_TO with the same cookie; an
            // unpaired one means the entry left the watched tree and is reported as removed.
            const bool renamed = i + 1 < events.size() && (events[i + 1].mask & IN_MOVED_TO) &&
                                 events[i + 1].cookie == e.cookie;
            if (wanted)
                report(rel, renamed ? FolderAction::faRenamedOld : FolderAction::faRemoved);
            if (isDir) // its watches now sit under another name or outside: drop them
                for (auto it = watches_.begin(); it != watches_.end();) {
                    // The added '/' keeps "ab" when "a" moves: "a" and "a/x" are dropped, "ab/x"
                    // stays.
                    if (it.value() == rel || it.value().startsWith(rel + u'/')) {
                        inotify_rm_watch(inotify_, it.key());
                        it = watches_.erase(it);
                    } else {
                        ++it;
                    }
                }
        } else if (e.mask & IN_MOVED_TO) {
            // Paired with the event before, it is the new name of a rename; unpaired, an entry
            // moved in from outside, reported as new.
            const bool renamed =
                i > 0 && (events[i - 1].mask & IN_MOVED_FROM) && events[i - 1].cookie == e.cookie;
            if (wanted)
                report(rel, renamed ? FolderAction::faRenamedNew : FolderAction::faNew);
            // Its old watches were dropped at MOVED_FROM; a renamed folder is watched again
            // without reporting its contents, a moved-in one reports them.
            if (isDir && subtree_)
                addWatches(rel, !renamed);
        } else if (e.mask & IN_DELETE) {
            if (wanted)
                report(rel, FolderAction::faRemoved);
        } else if (e.mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS)) {
            // A copy writes many blocks: one report per name and batch is enough.
            bool repeated = false;
            // Only the last event for a name in the batch reports: three IN_MODIFY on "a.mp3" give
            // one faModified. These reports do not depend on files_ or dirs_; the mask chose them.
            for (size_t k = i + 1; k < events.size() && !repeated; ++k)
                repeated = events[k].wd == e.wd && events[k].name == e.name &&
                           (events[k].mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS));
            if (!repeated)
                report(rel, FolderAction::faModified);
        }
    }
    // The owner deactivates on workerLost; interrupted_ ends the loop after this batch.
    if (rootGone) {
        FolderWatcher* owner = owner_;
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(
            owner, [owner, generation] { owner->workerLost(generation); }, Qt::QueuedConnection);
        interrupted_.store(true);
    }
}

void FolderWatcherWorker::run() {
    // The first walk of a big or slow tree takes long: here it keeps the owner's thread free.
    // Changes meanwhile wait in the inotify queue and are read after it.
    addSubfolders(QString(), false);
    // subtreeWatched is sent only when the walk was not stopped midway.
    if (!interrupted_.load()) {
        FolderWatcher* owner = owner_;
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(
            owner, [owner, generation] { owner->subtreeWatched(generation); },
            Qt::QueuedConnection);
    }
    std::vector<char> buffer(kBufferSize);
    while (!interrupted_.load()) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcLibrary) << "watch of" << root_ << "failed:" << strerror(errno);
            break;
        }
        // Checked before the inotify side, so a stop wins over pending changes.
        if (fds[1].revents)
            break;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
        const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
        if (n <= 0)
            continue; // EAGAIN: poll again; the descriptor stays valid
        handleBatch(buffer.data(), n);
    }
}

} // namespace korvex
