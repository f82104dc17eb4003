// The subsystems the main window hosts: the library model and its watchers, the shared
// now-playing list and open playlist, the library pages and the player. Each attaches its
// part to the window's start sequence here, so the window itself stays about layout.
#pragma once
#include "library/file_types.h"
#include "pages/library/library_frame.h"
#include "playlists/playlist_services.h"

#include <QObject>
#include <QString>

namespace korvex {

class LibraryModel;
class LibraryPages;
class LibraryWatch;
class NowPlayingList;
class OpenPlaylist;
class PlayerControllers;
class PlaylistImports;
class SettingsPages;
class StatusRefresh;
class TFormMainPlayer;

class Subsystems : public QObject {
    Q_OBJECT
public:
    // Attaches to `window`'s start sequence and hooks; create it after the window and before
    // the window is shown, and let it end before the window.
    explicit Subsystems(TFormMainPlayer& window);
    ~Subsystems() override;

    LibraryModel& library() const { return *library_; }
    NowPlayingList& nowPlaying() const { return *nowPlaying_; }
    PlayerControllers* player() const { return player_; }
    LibraryPages* libraryPages() const { return pages_; }
    SettingsPages* settingsPages() const { return settingsPages_; }
    StatusRefresh* statusRefresh() const { return statusRefresh_; }

private:
    void attachSteps();
    // The window's parts the library pages live on.
    LibraryFrame libraryFrame() const;
    void startLibrary();
    void installFolderAndVideoPages();
    void releaseFile(const QString& path);

    TFormMainPlayer& window_;
    FileTypeTests fileTypes_;
    PlaylistServices services_;
    LibraryModel* library_;
    LibraryWatch* watch_;
    NowPlayingList* nowPlaying_;
    OpenPlaylist* openPlaylist_;
    PlaylistImports* imports_; // after services_: it copies them
    LibraryPages* pages_ = nullptr;
    PlayerControllers* player_ = nullptr;
    QString pendingSaveNotice_; // a failed save announced before the player was installed
    SettingsPages* settingsPages_ = nullptr;
    StatusRefresh* statusRefresh_ = nullptr;
    void installStatusRefresh();
};

} // namespace korvex
