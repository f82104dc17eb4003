// Files that reach the lists from outside: one file added to the now-playing list or the open
// playlist (AddToList), a path handed to the program on its command line or by a second
// instance (OpenFilefolder), files dropped on the window (WMDropFiles), and playing a row of
// the open playlist. The pages call these; what the user sees goes through PlaylistUi.
#pragma once
#include "playlists/now_playing.h"
#include "playlists/open_playlist.h"
#include "playlists/playlist_services.h"

#include <functional>

namespace korvex {

// The window steps these operations need. Every hook may be left empty.
struct PlaylistUi {
    std::function<void(const QString& caption, const QString& text)> showMessage;   // information box
    std::function<bool(const QString& question)> confirm;                           // yes / no
    std::function<void(const QString& folder)> showFolder;      // the folder page's tree moves there
    std::function<void()> showOpenPlaylist;                     // playlist page, one playlist ("mplay")
    std::function<void()> refreshGrid;                          // RefreshPlaylistGrid
};

// The caption of the missing-file box.
inline QString missingFileCaption() { return QStringLiteral("Velmoran Media Player"); }
// Interface text 208, ": ", a line break and the file name in double quotes.
QString missingFileMessage(const PlaylistServices& services, const QString& path);

// AddTarget: "order" adds to the now-playing list, "playlist" to the open playlist.
enum class AddTarget { Order, Playlist };

void AddToList(const PlaylistServices& services, const QString& path, AddTarget target,
               NowPlayingList& nowPlaying, OpenPlaylist& openPlaylist);

// The display columns of a file added to the now-playing list: video files and files without a
// title tag show their file name without extension and no artist.
PlaylistRow nowPlayingRowForFile(const PlaylistServices& services, const QString& path);

// A file chosen in the open-files dialog for the open playlist: videos get the video line.
PlaylistRow dialogRowForFile(const PlaylistServices& services, const QString& path);

// Double click on a row of the open playlist: a local file that is missing shows the
// missing-file box and changes nothing; else the now-playing list becomes the playlist's rows
// and the row plays. Returns whether it plays.
bool playFromPlaylist(const PlaylistServices& services, const OpenPlaylist& openPlaylist, int row,
                      NowPlayingList& nowPlaying, const PlaylistUi& ui);
// The same for any shown rows (the library song page double click).
bool playFromRows(const PlaylistServices& services, const QList<PlaylistRow>& rows, int row,
                  NowPlayingList& nowPlaying, const PlaylistUi& ui);

enum class OpenOutcome {
    PlayedFile,        // a media file (or anything unknown) now plays on its own
    OpenedPlaylist,    // a ".zpl" or M3U list was staged, shown and started
    Failed,            // the list could not be staged (nothing changed)
};

// OpenFilefolder: the path handed in on the command line or by a second instance. Throws
// M3UError for an M3U list that does not exist.
OpenOutcome OpenFilefolder(PlaylistServices& services, const QString& path, NowPlayingList& nowPlaying,
                           OpenPlaylist& openPlaylist, const PlaylistUi& ui);

// Where files were dropped.
struct DropContext {
    enum class Page { NowPlaying, Library, Other };
    Page page = Page::Other;
    bool openPlaylistShown = false;   // library page "playlist" showing one playlist
    bool playlistGridShown = false;   // library page "playlist" showing the playlist tiles
};

struct DropResult {
    int addedToNowPlaying = 0;        // the page then hides its header bars, stops the
                                      // visualisation and shows the side panel's play page
    int addedToPlaylist = 0;
    QStringList playlistsAdded;       // names of playlists made from dropped lists
    bool gridChanged = false;
};

DropResult WMDropFiles(PlaylistServices& services, const QStringList& paths, const DropContext& context,
                       NowPlayingList& nowPlaying, OpenPlaylist& openPlaylist, const PlaylistUi& ui);

} // namespace korvex
