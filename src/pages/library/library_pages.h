// The library pages of the main window: the all-songs page, the library settings page and the
// notice panel, built into the frame's named pages and wired to the library model.
#pragma once
#include "library/library_model.h"
#include "pages/library/group_grid.h"
#include "pages/library/library_frame.h"
#include "pages/library/song_list_page.h"
#include "ui/navigator.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class QAbstractButton;
class QMainWindow;

namespace korvex {

class AddToPlaylistPage;
class GroupGridPage;
class GroupHeader;
class LibrarySettingsPage;
class PlaylistStore;
class ProgramSettings;
class SongMenu;

struct LibraryPageHooks {
    // Makes the rows the now-playing list and plays the row at the index.
    PlayRowsFunction playRows;
    // Queue next on the now-playing list; unset: the entry is disabled.
    std::function<void(const QList<PlaylistRow>&)> queueNext;
    // Stops playback when it plays this file, so the file can be deleted.
    std::function<void(const QString&)> releaseFile;
    // Opens the tag editor for a file; unset: the entry is disabled.
    std::function<void(const QString&)> editTags;
    // Writes ReplayGain tags into the selected files; unset: the entry is disabled.
    std::function<void(const QStringList&)> writeReplayGain;
    // The program's playlists; unset: the pages use "PlayLists" in the program folder.
    PlaylistStore* playlists = nullptr;
    // Playlists were created or changed on disk (the playlist page refreshes its grid).
    std::function<void()> playlistsChanged;
    // The song menu's YouTube (`y1`) and web search (`d11`) for a row; unset: disabled.
    std::function<void(const PlaylistRow&)> youTube;
    std::function<void(const PlaylistRow&)> webSearch;
};

class LibraryPages : public QObject {
    Q_OBJECT
public:
    // `frame`: the window's parts the pages live on. `model` may be null: the pages then keep
    // a model of their own, with the folders of "findfolder.ini" and the built-in file types.
    // `navigator` opens and closes the side panel, sets the header title and, unless the
    // frame hands the pages a back button of their own, the window's way back.
    LibraryPages(QMainWindow* window, LibraryFrame frame, ProgramSettings& settings,
                 LibraryModel* model, Navigator& navigator, LibraryPageHooks hooks);
    ~LibraryPages() override;

    LibraryModel& model() const { return *model_; }
    SongListPage* songs() const { return songs_; }
    LibrarySettingsPage* settingsPage() const { return settingsPage_; }
    GroupGridPage* grid() const { return grid_; }

    // The all-songs button `d4`: the library's "all" page with "media.list" read afresh, or
    // the folder page's scan while one is shown.
    void openAllSongs();
    // The start opens the all-songs page last: its list is read meanwhile (see SongListPage).
    void preloadAllSongs();
    // Whether the folder page shows a scan of its own: the grids, the group
    // lists and the all-songs button then work on that scan instead of the stored library.
    void setFolderScanShown(std::function<bool()> shown) { folderScanShown_ = std::move(shown); }
    // The artist (`d1`), album (`d2`) and genre (`v1`) grids.
    void openGroupGrid(GroupKind kind);
    // A tile opened: the song list of that group.
    void openGroup(GroupKind kind, const QString& name);
    // The header's search button on the library pages this slice serves; false when the page
    // shown is not one of them (the search is someone else's there).
    bool search(const QString& query);
    // The albums of an artist as a grid (the header menu's `SpeedButton66`).
    void openAlbumsOfArtist(const QString& artist);
    // The desktop links' buttons `Button64` (album) and `Button65` (artist): their caption
    // holds the group name with "|" for spaces.
    void openAlbumLink(const QString& encodedName);
    void openArtistLink(const QString& encodedName);
    // The back button `SpeedButton63` on a group's song list: the grid again. False when no
    // group's list is shown.
    bool backFromGroup();
    // The song list's menu `menulib` at a global position (the list's context menu and the
    // header's menu button `SpeedButton6` on the song list).
    void popupSongMenu(const QPoint& globalPos);
    // The add-to-playlist side page with the lines.
    void openAddToPlaylist(const QList<PlaylistRow>& lines);
    SongMenu* songMenu() const { return menu_; }
    GroupHeader* groupHeader() const { return header_; }
    AddToPlaylistPage* addToPlaylistPage() const { return addPage_; }

    // The notice button `Button37`, by the notice shown.
    void noticeButtonClicked();
    // The window put up a notice of its own in the frame's notice panel.
    void windowNoticeShown(LibraryNotice notice) { noticeTextRole_ = notice; }
    // Opens the library settings page on the side panel.
    void openLibrarySettings();

    // ".cfg" layouts of the song list beside the executable: load once when the window is
    // shown, save with all settings.
    void loadColumnLayouts();
    bool saveColumnLayouts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNotice(LibraryNotice notice);
    void showGroup(GroupKind kind, const QString& name, const LibraryColumns& columns,
                   const QString& caption);
    void openLink(GroupKind kind, const QString& encodedName);
    void leaveGroup();
    void returnToGrid(GroupKind kind);
    void applyWidth(int width);
    void setBackVisible(bool on);
    void setHeaderCaption(const QString& text);
    // Main page "lib" with this library page.
    void showLibraryPage(const QString& page);
    QAbstractButton* groupingButton(GroupKind kind) const;
    QString groupingCaption(GroupKind kind) const;
    bool folderMode() const { return folderScanShown_ && folderScanShown_(); }
    // The songs the pages work on: the folder page's scan or the stored library.
    LibraryColumns sourceColumns() const;
    std::function<bool()> folderScanShown_;

    QMainWindow* window_;
    LibraryFrame frame_;
    ProgramSettings& settings_;
    LibraryModel* model_;
    Navigator& navigator_;
    LibraryPageHooks hooks_;
    SongListPage* songs_ = nullptr;
    // Compared only, never called: the viewport still sends events while its list view is
    // being destroyed, when the view is no longer a list view to ask.
    const QObject* songsViewport_ = nullptr;
    LibrarySettingsPage* settingsPage_ = nullptr;
    GroupGridPage* grid_ = nullptr;
    GroupHeader* header_ = nullptr;
    SongMenu* menu_ = nullptr;
    AddToPlaylistPage* addPage_ = nullptr;
    std::unique_ptr<PlaylistStore> ownStore_;
    QString gridCaption_;    // the caption of the grid shown last
    bool backShown_ = false; // the back button was shown for a group's list
    // Which notice the text in the notice panel belongs to (the model's or the window's).
    LibraryNotice noticeTextRole_ = LibraryNotice::Hidden;
};

// Builds the library pages into the frame's pages of `window`. Call once at start, after the
// interface texts are loaded and before the library's start step; the window owns the result.
LibraryPages* installLibraryPages(QMainWindow* window, LibraryFrame frame,
                                  ProgramSettings& settings, LibraryModel* model,
                                  Navigator& navigator, LibraryPageHooks hooks);

} // namespace korvex
