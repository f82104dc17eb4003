// The song list's popup menu `menulib`: add to playlist, select all, queue next, copy files,
// edit tags, write ReplayGain tags, show in folder, delete, and the web entries, all on the selected rows.
#pragma once
#include "pages/library/song_menu_files.h"
#include "playlists/playlist_line.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;

namespace korvex {

class SongListPage;

// What the menu needs from outside the library pages; an unset hook disables its entry.
struct SongMenuHooks {
    // Queue next on the now-playing list.
    std::function<void(const QList<PlaylistRow>&)> queueNext;
    // Stops playback when the path is the playing file, so it can be deleted.
    std::function<void(const QString&)> releaseFile;
    // Opens the tag editor for a file.
    std::function<void(const QString&)> editTags;
    // Writes ReplayGain tags into the files (on a worker; the result is shown by the hook's owner).
    std::function<void(const QStringList&)> writeReplayGain;
    // Opens the add-to-playlist page with the lines.
    std::function<void(const QList<PlaylistRow>&)> addToPlaylist;
    // Searches YouTube in the hub / the web in the system's browser for a row; unset: the
    // entry is disabled.
    std::function<void(const PlaylistRow&)> youTube;
    std::function<void(const PlaylistRow&)> webSearch;
};

class SongMenu : public QObject {
    Q_OBJECT
public:
    SongMenu(SongListPage& songs, SongMenuHooks hooks, QObject* parent = nullptr);

    QMenu* menu() const { return menulib; }
    // Enables the entries for the rows selected now and pops the menu up at `globalPos`.
    void popup(const QPoint& globalPos);
    void updateEntries();
    // The artist-information and Last.fm-site entries, for the selected row's artist; unset:
    // the entries are disabled.
    void setArtistCommands(std::function<void(const QString& artist)> info,
                           std::function<void(const QString& artist)> site);

    void addToPlaylist();
    void selectAll();
    void queueNext();
    void copyFiles();
    void editTags();
    void writeReplayGain();
    void showInFolder();
    void deleteFiles();

    // Dialog steps, replaceable by tests.
    std::function<QString()> chooseFolder;
    std::function<bool(const QString&)> confirm;
    std::function<void(const QString&)> showMessage;
    std::function<bool(const QString&)> openFolderOf;

Q_SIGNALS:
    // A copy started by copyFiles has ended (the copy runs off the UI thread).
    void copyFinished(const korvex::FileBatchResult& result);
    // Files were deleted and their rows left the view.
    void filesDeleted(const QStringList& paths);

private:
    QAction* addAction(const char* name, int text);
    QStringList selectedPaths() const;
    QString failureText(int caption, const QStringList& failed) const;

    SongListPage& songs_;
    SongMenuHooks hooks_;
    bool copying_ = false;
    QMenu* menulib = nullptr;
    QAction* addToPlaylist_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* queueNext_ = nullptr;
    QAction* copyFiles_ = nullptr;
    QAction* editTags_ = nullptr;
    QAction* replayGain_ = nullptr;
    QList<QAction*> web_;
    std::function<void(const QString&)> artistInfo_, artistSite_;
    QAction* showInFolder_ = nullptr;
    QAction* delete_ = nullptr;
};

} // namespace korvex
