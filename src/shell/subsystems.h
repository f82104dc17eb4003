// The subsystems the main window hosts: the library model and its watchers, the shared
// now-playing list and open playlist, the library pages and the player. Each attaches its
// part to the window's start sequence here, so the window itself stays about layout.
#pragma once
#include "library/file_types.h"
#include "pages/library/library_frame.h"
#include "playlists/playlist_services.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvex {

class FolderPage;
class ArtistLinks;
class HubPage;
class VkVideoPage;
class LibraryModel;
class LibraryPages;
class LibraryWatch;
class LyricsWindow;
class NowPlayingList;
class OpenPlaylist;
class PlayerControllers;
class PlaylistImports;
class PlaylistPages;
class RadioPages;
class ServiceNotices;
class VkPages;
class LastFmPages;
class SettingsPages;
class StatusRefresh;
class MainWindow;
class TagEditorPage;
class VideoPages;
class VisSource;

class Subsystems : public QObject {
    Q_OBJECT
public:
    HubPage* hub() const { return hub_; }
    VkVideoPage* vkVideo() const { return vkVideo_; }
    // The artist-links side page "ar" for `artist` (its buttons search the web for it).
    void openArtistLinks(const QString& artist);
    // Attaches to `window`'s start sequence and hooks; create it after the window and before
    // the window is shown, and let it end before the window.
    explicit Subsystems(MainWindow& window);
    ~Subsystems() override;

    LibraryModel& library() const { return *library_; }
    NowPlayingList& nowPlaying() const { return *nowPlaying_; }
    PlayerControllers* player() const { return player_; }
    LibraryPages* libraryPages() const { return pages_; }
    TagEditorPage* tagEditor() const { return tagEditor_; }
    // The lyrics window, made when the tag editor first asks for lyrics.
    LyricsWindow* lyricsWindow();
    RadioPages* radioPages() const { return radio_; }
    VkPages* vkPages() const { return vk_; }
    LastFmPages* lastFmPages() const { return lastfm_; }
    PlaylistPages* playlistPages() const { return playlistPages_; }
    FolderPage* folderPage() const { return folderPage_; }
    SettingsPages* settingsPages() const { return settingsPages_; }
    StatusRefresh* statusRefresh() const { return statusRefresh_; }
    PlaylistImports& playlistImports() const { return *imports_; }
    ServiceNotices* serviceNotices() const { return serviceNotices_; }

    // Opens the tag editor for a file (the song menu's and the open playlist's "edit tags").
    void openTagEditor(const QString& path);

private:
    void attachSteps();
    // The window's parts the library pages live on.
    LibraryFrame libraryFrame() const;
    void startLibrary();
    void installFolderAndVideoPages();
    void installPicturePages();
    void installPlaylistPages();
    void releaseFile(const QString& path);
    void installTagEditor();
    void installLoudness();
    void startLoudnessAnalysis();
    void writeReplayGain(const QStringList& paths);
    void installRadioPages();
    void installVkPages();
    void installLastFmPages();
    void installHub();
    void installVkVideo();

    MainWindow& window_;
    FileTypeTests fileTypes_;
    PlaylistServices services_;
    LibraryModel* library_;
    LibraryWatch* watch_;
    NowPlayingList* nowPlaying_;
    OpenPlaylist* openPlaylist_;
    PlaylistImports* imports_; // after services_: it copies them
    LibraryPages* pages_ = nullptr;
    PlayerControllers* player_ = nullptr;
    TagEditorPage* tagEditor_ = nullptr;
    LyricsWindow* lyricsWindow_ = nullptr;
    RadioPages* radio_ = nullptr;
    VkPages* vk_ = nullptr;
    LastFmPages* lastfm_ = nullptr;
    HubPage* hub_ = nullptr;
    ArtistLinks* artistLinks_ = nullptr;
    VkVideoPage* vkVideo_ = nullptr;
    VideoPages* picturePages_ = nullptr; // video, visualisation, slideshow
    std::unique_ptr<VisSource> visSource_; // the visualisation's view of the player
    PlaylistPages* playlistPages_ = nullptr;
    FolderPage* folderPage_ = nullptr;
    QString pendingSaveNotice_; // a failed save announced before the player was installed
    SettingsPages* settingsPages_ = nullptr;
    StatusRefresh* statusRefresh_ = nullptr;
    ServiceNotices* serviceNotices_ = nullptr;
    void installStatusRefresh();
};

} // namespace korvex
