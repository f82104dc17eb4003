// The playlist pages of the main window: the grid of playlists and one open playlist on the
// library page "playlist", the main menu's entry to them, their search, their menus for the
// header's menu button, lists handed in from outside, and the missing-file box of every list
// that plays rows.
#pragma once
#include "pages/playlists/playlist_dialogs.h"
#include "pages/playlists/playlist_frame.h"
#include "playlists/hand_in.h"
#include "ui/navigator.h"

#include <QObject>
#include <QPoint>

class QWidget;

namespace korvex {

class OpenPlaylistPage;
class PlaylistGridPage;

class PlaylistPages : public QObject {
    Q_OBJECT
public:
    // Builds the pages into the frame's "list" and "mplay". `services`, `nowPlaying` and
    // `open` must outlive the pages. `navigator` sets the header title, the window's way back
    // (an open playlist leads back to the grid) and closes the side panel. Tile pictures are
    // cached in `cacheFolder` (empty: the user's cache folder).
    PlaylistPages(QWidget* window, PlaylistFrame frame, PlaylistServices& services,
                  NowPlayingList& nowPlaying, OpenPlaylist& open, Navigator& navigator,
                  PlaylistPageHooks hooks, const QString& cacheFolder = {});

    PlaylistGridPage* grid() const { return grid_; }
    OpenPlaylistPage* openPage() const { return openPage_; }
    // The questions the pages ask; tests replace them.
    PlaylistDialogs& dialogs() { return dialogs_; }

    // The main menu's entry: the grid, read afresh.
    void openGrid();
    // A tile opened: its rows on "mplay". False (and a message) when it cannot be read.
    bool openPlaylist(const QString& name);
    // `Button7` and the window's back button: the grid again.
    void backToGrid();
    // The header's search on the open playlist; false when that page is not shown.
    bool search(const QString& query);
    // The header's menu button: `playlist` on the open playlist, `menusaveplaylist` on the grid.
    void popupMenu(const QPoint& globalPos);

    // OpenFilefolder: a path handed in on the command line or by a second instance.
    OpenOutcome openFileFolder(const QString& path);
    // Rows of any list to play (the library's song list): a missing local file shows the
    // missing-file box and nothing changes.
    bool playRows(const QList<PlaylistRow>& rows, int index);
    // Playlists changed on disk elsewhere (the add-to-playlist page): the grid and the open
    // playlist follow.
    void playlistsChanged();

    // "PLaylist.cfg": the open playlist's column layout.
    void loadColumnLayout(const QString& path);
    bool saveColumnLayout(const QString& path) const;

    // The window steps of the playlist operations (messages, questions, showing the pages).
    PlaylistUi ui();

private:
    bool pageShown(const QString& page) const;
    void showOpenPage();
    void setCaption(const QString& text);
    QString gridCaption() const;

    PlaylistFrame frame_;
    PlaylistServices& services_;
    NowPlayingList& nowPlaying_;
    OpenPlaylist& open_;
    Navigator& navigator_;
    PlaylistPageHooks hooks_;
    PlaylistDialogs dialogs_;
    PlaylistGridPage* grid_ = nullptr;
    OpenPlaylistPage* openPage_ = nullptr;
};

} // namespace korvex
