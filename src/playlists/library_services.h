// The playlist services of the running program: tags through the library's tag reader, the
// library's three file-type tests and the current interface texts; and the imports of playlists
// found in the library, which read on a worker so the window never waits for a slow folder.
#pragma once
#include "library/file_types.h"
#include "playlists/playlist_features.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace korvex {

// Tags of one file as the playlists need them; an unreadable file gives loaded == false and
// nothing of any other file.
TrackInfo readTrackInfo(const QString& path);

// `tests` must outlive the services (the main window owns both); the patterns may change
// while they live (decoder plug-ins loaded later).
PlaylistServices libraryPlaylistServices(const FileTypeTests* tests);

// The library scan's ".m3u" step (setting 42): converts the list unless a playlist of its
// name exists. Reads tags on the calling thread; the program queues it on PlaylistImports.
void importM3uFromScan(PlaylistServices& services, const QString& m3uPath);

// A playlist read from a list file and not yet stored: the rows of an ".m3u", or the bytes of
// a ".zpl" copied in as they are.
struct PlannedImport {
    QString name;
    QString source;
    bool copy = false;
    QList<PlaylistRow> rows;
    QByteArray bytes;
};

// Imports the playlists of the library folders (at start) and the ".m3u" lists a scan found,
// with the same outcome as updatep3uplaylist and importM3uFromScan, without blocking the UI
// thread.
//
// Threads: one job at a time runs on its own std::thread; it walks folders, reads lists and
// tags through a copy of the services (texts taken on the UI thread) and touches nothing
// else. Its result is stored on the UI thread, one playlist per pass of the event loop, job
// by job in the order they were asked for: a name that got a playlist meanwhile keeps that
// playlist (the import is dropped). Ending the object cancels the running job between two
// lists, waits for it, stores what was read whole and drops the jobs not started: the next
// start's import finds those lists again.
class PlaylistImports : public QObject {
    Q_OBJECT
public:
    explicit PlaylistImports(PlaylistServices services, QObject* parent = nullptr);
    ~PlaylistImports() override;

    // As updatep3uplaylist: ".m3u" converted, ".zpl" copied, each when no playlist has its name.
    void importLibraryFolders(const QStringList& folders);
    // As importM3uFromScan.
    void importM3u(const QString& m3uPath);

    bool busy() const { return running_ || storing_ || !pending_.empty(); }

Q_SIGNALS:
    // After each job: the names it stored, in order (may be empty).
    void imported(const QStringList& names);
    // No job running or waiting.
    void idle();

private:
    using Plan = std::function<QList<PlannedImport>(const PlaylistServices&, const std::atomic<bool>& cancel)>;
    struct Job {
        std::thread thread;
        std::atomic<bool> cancel{false};
        QList<PlannedImport> planned;
    };
    void enqueue(Plan plan);
    void startNext();
    void finishRunning();
    void storeNext();
    bool store(const PlannedImport& item);
    PlaylistServices workerServices() const;

    PlaylistServices services_;
    std::deque<Plan> pending_;
    std::unique_ptr<Job> running_;
    bool storing_ = false;           // a finished job's playlists are being stored
    QList<PlannedImport> toStore_;   // what of it is left
    QStringList stored_;             // the names it stored so far
};

} // namespace korvex
