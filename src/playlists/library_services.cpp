#include "playlists/library_services.h"

#include "core/regular_file.h"
#include "core/text_file.h"
#include "library/tag_reader.h"
#include "playlists/log.h"
#include "playlists/m3u_list.h"
#include "playlists/playlist_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace korvex {

TrackInfo readTrackInfo(const QString& path) {
    AudioTags tag;
    TrackInfo info;
    if (readAudioTags(path, tag, TagDetail::Library) == FormatNone)
        return info;
    info.loaded = true;
    info.title = tag.Title;
    info.artist = tag.Artist;
    info.album = tag.Album;
    info.genre = tag.Genre;
    info.year = tag.Year;
    info.duration = static_cast<int>(tag.Duration);
    return info;
}

PlaylistServices libraryPlaylistServices(const FileTypeTests* tests) {
    PlaylistServices services;
    services.readTags = readTrackInfo;
    services.isAudio = [tests](const QString& p) { return tests->isAudioFile(p); };
    services.isVideo = [tests](const QString& p) { return tests->isVideoFile(p); };
    services.isMedia = [tests](const QString& p) { return tests->isMediaFile(p); };
    return services;
}

void importM3uFromScan(PlaylistServices& services, const QString& m3uPath) {
    const QString name = playlistNameForFile(m3uPath);
    if (name.isEmpty() || services.store.exists(name))
        return;
    try {
        openfileM3Uwhensearhing(services, m3uPath);
    } catch (const M3UError& e) {
        qCWarning(lcPlaylists) << e.what();
    }
}

namespace {

// The rows of one ".m3u"; nothing when it vanished or the job was cancelled while its tags
// were read (a list half analysed is not stored).
bool planM3u(const PlaylistServices& services, const QString& path, const QString& name,
             const std::atomic<bool>& cancel, QList<PlannedImport>& out) {
    PlannedImport item;
    item.name = name;
    item.source = path;
    try {
        item.rows = rowsFromM3U(services, path);
    } catch (const M3UError& e) {
        qCWarning(lcPlaylists) << e.what(); // removed while the walk ran
        return false;
    }
    if (cancel)
        return false;
    out.append(std::move(item));
    return true;
}

bool planZpl(const QString& path, const QString& name, QList<PlannedImport>& out) {
    QByteArray bytes;
    QString error;
    if (!readRegularFile(path, kMaxTextFileBytes, bytes, &error)) {
        qCWarning(lcPlaylists) << "cannot read" << path << error;
        return false;
    }
    PlannedImport item;
    item.name = name;
    item.source = path;
    item.copy = true;
    item.bytes = std::move(bytes);
    out.append(std::move(item));
    return true;
}

// The walk of updatep3uplaylist: per folder, its lists in sorted order; the first list of a
// name wins, a name with a playlist already is skipped.
QList<PlannedImport> planLibraryFolders(const PlaylistServices& services, const QStringList& folders,
                                        const std::atomic<bool>& cancel) {
    QList<PlannedImport> out;
    QSet<QString> taken; // names planned by this job, in lower case
    for (const QString& folder : folders) {
        if (cancel)
            break;
        if (!QFileInfo(folder).isDir())
            continue;
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && !cancel) {
            const QString path = it.next();
            if (isM3UFile(path) || isZplFile(path))
                files.append(path);
        }
        files.sort();
        for (const QString& path : std::as_const(files)) {
            if (cancel)
                break;
            const QString name = playlistNameForFile(path);
            if (name.isEmpty() || taken.contains(name.toLower()) || services.store.exists(name))
                continue;
            if (isM3UFile(path) ? planM3u(services, path, name, cancel, out) : planZpl(path, name, out))
                taken.insert(name.toLower());
        }
    }
    return out;
}

QList<PlannedImport> planScanM3u(const PlaylistServices& services, const QString& path,
                                 const std::atomic<bool>& cancel) {
    QList<PlannedImport> out;
    const QString name = playlistNameForFile(path);
    if (!isM3UFile(path) || name.isEmpty() || services.store.exists(name))
        return out;
    planM3u(services, path, name, cancel, out);
    return out;
}

} // namespace

PlaylistImports::PlaylistImports(PlaylistServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PlaylistImports::~PlaylistImports() {
    pending_.clear();
    // What was read whole is stored now; queued calls to this object die with it.
    for (const PlannedImport& item : std::as_const(toStore_))
        store(item);
    if (!running_)
        return;
    running_->cancel = true;
    running_->thread.join();
    for (const PlannedImport& item : std::as_const(running_->planned))
        store(item);
    running_.reset();
}

void PlaylistImports::importLibraryFolders(const QStringList& folders) {
    enqueue([folders](const PlaylistServices& s, const std::atomic<bool>& cancel) {
        return planLibraryFolders(s, folders, cancel);
    });
}

void PlaylistImports::importM3u(const QString& m3uPath) {
    enqueue([m3uPath](const PlaylistServices& s, const std::atomic<bool>& cancel) {
        return planScanM3u(s, m3uPath, cancel);
    });
}

void PlaylistImports::enqueue(Plan plan) {
    pending_.push_back(std::move(plan));
    if (!running_ && !storing_)
        startNext();
}

// The worker's own services: the store (a folder name), the tag reader (thread-safe, reads one
// file) and the two texts a list line needs, read here on the UI thread.
PlaylistServices PlaylistImports::workerServices() const {
    PlaylistServices s;
    s.store = services_.store;
    s.readTags = services_.readTags;
    s.maxLengthArtist = services_.maxLengthArtist;
    const QString unknown = services_.interfaceText(PlaylistText::Unknown);
    const QString marker = services_.interfaceText(PlaylistText::StreamMarker);
    s.text = [unknown, marker](int index) {
        return index == PlaylistText::Unknown ? unknown : index == PlaylistText::StreamMarker ? marker : QString();
    };
    return s;
}

void PlaylistImports::startNext() {
    if (pending_.empty()) {
        Q_EMIT idle();
        return;
    }
    Plan plan = std::move(pending_.front());
    pending_.pop_front();
    running_ = std::make_unique<Job>();
    Job* job = running_.get();
    job->thread = std::thread([this, job, plan = std::move(plan), services = workerServices()]() mutable {
        // Tags stop being read once the job is cancelled; planM3u then drops the half-read list.
        const ReadTrackInfo read = services.readTags;
        if (read)
            services.readTags = [read, job](const QString& path) { return job->cancel ? TrackInfo{} : read(path); };
        try {
            job->planned = plan(services, job->cancel);
        } catch (const std::exception& e) {
            qCWarning(lcPlaylists) << "playlist import failed:" << e.what();
        }
        if (!job->cancel)
            QMetaObject::invokeMethod(this, [this] { finishRunning(); }, Qt::QueuedConnection);
    });
}

void PlaylistImports::finishRunning() {
    if (!running_)
        return;
    running_->thread.join();
    toStore_ = std::move(running_->planned);
    running_.reset();
    storing_ = true;
    stored_.clear();
    storeNext();
}

// One playlist per pass: a job of many lists never holds the UI thread for all their writes.
void PlaylistImports::storeNext() {
    if (!toStore_.isEmpty()) {
        if (store(toStore_.first()))
            stored_.append(toStore_.first().name);
        toStore_.removeFirst();
        QMetaObject::invokeMethod(this, &PlaylistImports::storeNext, Qt::QueuedConnection);
        return;
    }
    storing_ = false;
    Q_EMIT imported(std::exchange(stored_, {}));
    startNext();
}

bool PlaylistImports::store(const PlannedImport& item) {
    PlaylistStore& playlists = services_.store;
    if (playlists.exists(item.name))
        return false; // made while the list was read: the playlist there stays
    if (!item.copy)
        return playlists.write(item.name, item.rows) == StoreResult::Ok;
    if (checkPlaylistName(item.name) != PlaylistNameCheck::Ok)
        return false;
    QDir().mkpath(playlists.folder());
    QString error;
    if (writeFileAtomic(playlists.pathOf(item.name), item.bytes, &error))
        return true;
    qCWarning(lcPlaylists) << "cannot store" << item.source << "as" << item.name << error;
    return false;
}

} // namespace korvex
