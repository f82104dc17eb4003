/*
 * Runs the loudness analysis on a worker thread. begin() stops and joins any earlier run, then
 * starts run() with a fresh cancel flag and a new serial. The worker counts files that are already
 * tagged, groups the rest by folder and album, and measures each group that is not current in its
 * own store. It saves that store at most every five seconds. Reports are queued to the owner's
 * thread, where a serial check drops those from a replaced run; a saved report also replaces
 * store_ with the worker's copy.
 */
#include "library/loudness_scan.h"

#include "engine/audio/loudness_meter.h"
#include "library/library_files.h"
#include "library/log.h"
#include "library/replay_gain_tags.h"
#include "library/tag_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <chrono>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korvex {
namespace {

// The analysis must never take a core from playback or the UI: the idle scheduling class runs
// it only on time nobody else wants (Qt's thread priorities do nothing under Linux's normal
// scheduler; these apply to the calling thread only).
void idleThisThread() {
#ifdef Q_OS_LINUX
    const auto tid = static_cast<pid_t>(syscall(SYS_gettid));
    sched_param param{};
    // If the idle class cannot be set, the thread falls back to nice 19, the weakest normal
    // priority.
    if (sched_setscheduler(tid, SCHED_IDLE, &param) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
#endif
}

} // namespace

LoudnessScan::LoudnessScan(QString storePath, QObject* parent)
    : QObject(parent), storePath_(std::move(storePath)) {
    qRegisterMetaType<korvex::LoudnessProgress>();
    store_.load(storePath_);
}

LoudnessScan::~LoudnessScan() {
    // The worker captures this, so the object waits for it to end before it goes.
    stop();
    join();
}

void LoudnessScan::join() {
    if (thread_.joinable())
        thread_.join();
}

void LoudnessScan::stop() {
    if (cancel_)
        cancel_->store(true);
}

void LoudnessScan::start(const QStringList& files) {
    begin(files, QString());
}

void LoudnessScan::startFromLibraryList(const QString& mediaListPath) {
    begin(QStringList(), mediaListPath);
}

void LoudnessScan::begin(QStringList files, QString listPath) {
    stop();
    join();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Reset at once so the owner sees a running scan. For a list path, total stays 0 until the
    // worker's first report.
    progress_ = {};
    progress_.total = static_cast<int>(files.size());
    progress_.running = true;
    Q_EMIT progressChanged(progress_);
    // ++serial_ runs on the owner's thread; an older thread's reports carry an older serial and
    // are ignored.
    thread_ = std::thread([this, files = std::move(files), listPath = std::move(listPath), cancel = cancel_,
                           serial = ++serial_] { run(files, listPath, cancel, serial); });
}

QList<QStringList> LoudnessScan::albumGroups(const QStringList& files, const QStringList& albumTags) {
    QList<QStringList> groups;
    QHash<QString, int> index;
    for (int i = 0; i < files.size(); ++i) {
        const QString album = i < albumTags.size() ? albumTags[i].trimmed() : QString();
        // The key is the folder plus the trimmed, lower-cased album tag. For example,
        // "/m/a/1.flac" with " Blue " and "/m/a/2.flac" with "blue" share "/m/a\nblue", while the
        // same tag in /m/b makes a separate group.
        const QString key = QFileInfo(files[i]).path() + u'\n' + album.toLower();
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, static_cast<int>(groups.size()));
            groups.append(QStringList());
        }
        groups[*it].append(files[i]);
    }
    return groups;
}

void LoudnessScan::run(QStringList files, QString listPath, std::shared_ptr<std::atomic<bool>> cancel,
                       quint64 serial) {
    idleThisThread();
    if (!listPath.isEmpty())
        for (const QString& line : readUtf16List(listPath))
            if (const QString path = entryPath(line); !path.isEmpty())
                files << path;
    QPointer<LoudnessScan> self(this);
    // The worker's own store: the UI thread's is replaced by a copy after each save.
    LoudnessStore store;
    store.load(storePath_);
    LoudnessProgress p;
    p.total = static_cast<int>(files.size());
    p.running = true;
    auto report = [&](bool savedNow) {
        // The queued call gets copies of p, and of the store only on a save, never the worker's
        // live state.
        LoudnessProgress copy = p;
        LoudnessStore storeCopy;
        if (savedNow)
            storeCopy = store;
        QMetaObject::invokeMethod(
            this,
            [self, serial, copy, savedNow, storeCopy = std::move(storeCopy)]() mutable {
                if (!self || self->serial_ != serial)
                    return;
                self->progress_ = copy;
                if (savedNow) {
                    self->store_ = std::move(storeCopy);
                    Q_EMIT self->stored();
                }
                Q_EMIT self->progressChanged(copy);
                if (!copy.running)
                    Q_EMIT self->finished();
            },
            Qt::QueuedConnection);
    };

    // Files whose tags already carry their gains need nothing; the rest go by album.
    QStringList untagged, albums;
    for (const QString& f : files) {
        if (cancel->load())
            break;
        // A file with any ReplayGain value counts as done and is never measured.
        if (readReplayGain(f).any()) {
            ++p.done;
            continue;
        }
        AudioTags tags;
        readAudioTags(f, tags, TagDetail::Library);
        untagged << f;
        albums << tags.Album;
    }
    report(false);

    auto lastSave = std::chrono::steady_clock::now();
    bool unsaved = false;
    for (const QStringList& group : albumGroups(untagged, albums)) {
        if (cancel->load())
            break;
        bool allCurrent = true;
        for (const QString& f : group) {
            const auto e = store.current(f);
            // For example, a two-file group where one entry lacks album LUFS is measured again as
            // a whole.
            if (!e || (group.size() > 1 && !e->hasAlbum()))
                allCurrent = false;
        }
        if (allCurrent) {
            p.done += static_cast<int>(group.size());
            continue;
        }
        // A fresh meter for each group, because album() is read from this same meter after the
        // group's tracks.
        audio::LoudnessMeter meter;
        QStringList measured;
        QList<LoudnessEntry> entries;
        for (const QString& f : group) {
            if (cancel->load())
                break;
            LoudnessEntry e;
            // Size and time are taken before decoding. A file that changes meanwhile no longer
            // matches, so it counts as unmeasured next run.
            const bool seen = LoudnessStore::stat(f, e.size, e.mtimeMs);
            const audio::LoudnessResult r = meter.measure(QFile::encodeName(f).toStdString(), cancel.get());
            ++p.done;
            if (!seen || !r.ok) {
                // A failure caused by cancelling is neither counted nor logged, though done still
                // grows.
                if (!cancel->load()) {
                    ++p.failed;
                    qCInfo(lcLibrary) << "loudness: cannot measure" << f << "error" << r.error;
                }
                continue;
            }
            ++p.measured;
            e.trackLufs = r.integratedLufs;
            e.trackPeak = r.truePeak;
            measured << f;
            entries << e;
            report(false);
        }
        if (cancel->load())
            break; // an album half done is measured again next time, as a whole
        const audio::LoudnessResult album = meter.album();
        for (int i = 0; i < measured.size(); ++i) {
            LoudnessEntry e = entries[i];
            // If the album value fails, the tracks are stored without album fields, so a group of
            // several files is retried next run.
            if (album.ok) {
                e.albumLufs = album.integratedLufs;
                e.albumPeak = album.truePeak;
            }
            store.set(measured[i], e);
        }
        unsaved = unsaved || !measured.isEmpty();
        // Saved after each album, but not more often than every few seconds.
        if (unsaved && std::chrono::steady_clock::now() - lastSave > std::chrono::seconds(5)) {
            if (!store.save(storePath_))
                qCWarning(lcLibrary) << "loudness: cannot save" << storePath_;
            lastSave = std::chrono::steady_clock::now();
            unsaved = false;
            report(true);
        }
    }
    // Saves whatever came after the last timed save. The final report then ends the run and passes
    // the store on, even after a cancel.
    if (unsaved && !store.save(storePath_))
        qCWarning(lcLibrary) << "loudness: cannot save" << storePath_;
    p.running = false;
    report(true);
}

} // namespace korvex
