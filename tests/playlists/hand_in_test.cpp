/*
 * Tests how files are handed in to the playlists: OpenFilefolder with a .zpl, an .m3u or a media
 * file, playFromPlaylist, WMDropFiles on the now-playing and library pages, and edits to an open
 * playlist. Each test builds a PlaylistFixture holding temporary files and the playlist store. It
 * also makes a fresh NowPlayingList and OpenPlaylist, plus a Window whose PlaylistUi callbacks
 * record messages, questions, shown folders and refresh counts instead of showing anything.
 */
#include "playlist_fixture.h"
#include "playlists/hand_in.h"
#include "playlists/m3u_list.h"
#include "playlists/playlist_features.h"

#include "text_helpers.h"
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;
using korvex::test::PlaylistFixture;

namespace {

// Stands in for the window; answer is what every confirm question returns, and it defaults to no.
struct Window {
    QStringList messages;
    QStringList questions;
    QStringList folders;
    int playlistShown = 0;
    int gridRefreshed = 0;
    bool answer = false;

    // The callbacks capture this, so the Window must outlive every PlaylistUi it hands out.
    PlaylistUi ui() {
        PlaylistUi u;
        u.showMessage = [this](const QString& caption, const QString& text) {
            messages << caption + u'/' + text;
        };
        u.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        u.showFolder = [this](const QString& f) { folders << f; };
        u.showOpenPlaylist = [this] { ++playlistShown; };
        u.refreshGrid = [this] { ++gridRefreshed; };
        return u;
    }
};

// Lists the .zpl copies left under PlayLists/temp; after an open, the tests expect none.
QStringList stagedFiles(const PlaylistFixture& f) {
    return QDir(f.folder.file(QStringLiteral("PlayLists/temp")))
        .entryList({QStringLiteral("*.zpl")}, QDir::Files);
}

TEST(OpenFilefolder, HandedInZplWhoseNameExistsAndTheAnswerIsNo) {
    PlaylistFixture f;
    const QString song = f.touchTagged(QStringLiteral("music/a.mp3"), QStringLiteral("Song"),
                                       QStringLiteral("Band"), 61);
    f.services.store.write(QStringLiteral("Trip"),
                           {R("Mine", "x", "x", "x", "x", "1:0", QStringLiteral("/m/mine.mp3"))});
    const QByteArray mine = f.folder.read(QStringLiteral("PlayLists/Trip.zpl"));
    // Each row is '|'-separated fields ending in the path, one row per CRLF line.
    const QString handed = f.touch(QStringLiteral("downloads/trip.zpl"),
                                   (S("Song|Band|A|G|Y|1:1|") + song + S("\r\n")).toUtf8());

    NowPlayingList nowPlaying;
    OpenPlaylist open;
    Window window;
    QSignalSpy played(&nowPlaying, &NowPlayingList::playRequested);
    EXPECT_EQ(OpenFilefolder(f.services, handed, nowPlaying, open, window.ui()),
              OpenOutcome::OpenedPlaylist);

    // Shown and started all the same.
    EXPECT_EQ(window.playlistShown, 1);
    // The open list takes its name from the handed file, "trip", not from the stored "Trip".
    EXPECT_EQ(open.name(), QStringLiteral("trip"));
    ASSERT_EQ(open.rows().size(), 1);
    ASSERT_EQ(played.count(), 1);
    // The signal's second argument is the path of the item asked to play.
    EXPECT_EQ(played[0][1].toString(), song);
    EXPECT_EQ(nowPlaying.NowTitles(), QStringList({QStringLiteral("Song")}));
    // The existing playlist stays, the staged copy is gone, and the shown list writes nowhere.
    EXPECT_EQ(window.questions, QStringList({QStringLiteral("T360")}));
    EXPECT_EQ(f.folder.read(QStringLiteral("PlayLists/Trip.zpl")), mine);
    EXPECT_TRUE(stagedFiles(f).isEmpty());
    // With no path the list is detached, so the save after appending a row fails and Trip.zpl
    // keeps its bytes.
    EXPECT_TRUE(open.path().isEmpty());
    open.appendRows({R("x", "", "", "", "", "", QStringLiteral("/m/x.mp3"))});
    EXPECT_FALSE(open.saveOpenPlaylist());
    EXPECT_EQ(f.folder.read(QStringLiteral("PlayLists/Trip.zpl")), mine);
}

TEST(OpenFilefolder, HandedInListsAreTakenOver) {
    PlaylistFixture f;
    const QString song = f.touch(QStringLiteral("music/a.mp3"));
    f.services.store.write(QStringLiteral("Trip"), {});
    const QString zpl =
        f.touch(QStringLiteral("in/Trip.zpl"), (S("S|B|A|G|Y|1:1|") + song + S("\r\n")).toUtf8());
    const QString m3u =
        f.touch(QStringLiteral("music/Fresh.m3u"), "#EXTM3U\r\n#EXTINF:5,B - S\r\na.mp3\r\n");

    NowPlayingList nowPlaying;
    OpenPlaylist open;
    Window window;
    // With answer true, the handed-in Trip replaces the stored, empty Trip.
    window.answer = true;
    OpenFilefolder(f.services, zpl, nowPlaying, open, window.ui());
    EXPECT_EQ(f.services.store.read(QStringLiteral("Trip")).rows.size(), 1);
    EXPECT_EQ(open.path(), f.playlistPath(QStringLiteral("Trip")));

    // The relative "a.mp3" is resolved against the m3u's own folder, giving the file touched under
    // music.
    OpenFilefolder(f.services, m3u, nowPlaying, open, window.ui());
    EXPECT_EQ(window.questions.size(), 1); // "Fresh" was new: no question
    const PlaylistFile fresh = f.services.store.read(QStringLiteral("Fresh"));
    ASSERT_EQ(fresh.rows.size(), 1);
    EXPECT_EQ(fresh.rows[0].path, song);
    EXPECT_EQ(nowPlaying.currentPath(), song);
    EXPECT_TRUE(stagedFiles(f).isEmpty());
    // The grid refreshes once per list taken over: Trip and Fresh make 2.
    EXPECT_EQ(window.gridRefreshed, 2);

    // A list file that does not exist raises M3UError rather than returning an outcome.
    EXPECT_THROW(OpenFilefolder(f.services, f.folder.file(QStringLiteral("gone.m3u")), nowPlaying,
                                open, window.ui()),
                 M3UError);
}

// An untagged file gets its name without extension as title and an empty artist; it replaces the
// earlier "old" entry, and its folder is shown.
TEST(OpenFilefolder, AMediaFilePlaysOnItsOwn) {
    PlaylistFixture f;
    const QString song = f.touch(QStringLiteral("music/Untitled.mp3"));
    NowPlayingList nowPlaying;
    nowPlaying.append(QStringLiteral("old"), {}, {}, QStringLiteral("/m/old.mp3"));
    OpenPlaylist open;
    Window window;
    QSignalSpy played(&nowPlaying, &NowPlayingList::playRequested);
    EXPECT_EQ(OpenFilefolder(f.services, song, nowPlaying, open, window.ui()),
              OpenOutcome::PlayedFile);
    EXPECT_EQ(nowPlaying.NowTitles(), QStringList({QStringLiteral("Untitled")}));
    EXPECT_EQ(nowPlaying.NowArtists(), QStringList({QString()}));
    EXPECT_EQ(played.count(), 1);
    EXPECT_EQ(window.folders, QStringList({f.folder.file(QStringLiteral("music"))}));
}

TEST(PlayFromPlaylist, MissingFileShowsTheBoxAndChangesNothing) {
    PlaylistFixture f;
    const QString song = f.touch(QStringLiteral("a.mp3"));
    OpenPlaylist open;
    open.openDetached(QStringLiteral("P"),
                      {R("gone", "", "", "", "", "", f.folder.file(QStringLiteral("gone.mp3"))),
                       R("a", "", "", "", "", "", song),
                       R("vk", "B", "", "", "", "", QStringLiteral("https://vk.example/s.mp3"))});
    NowPlayingList nowPlaying;
    Window window;
    // Row 0 points at a missing file, so a message shows its caption and text key with the quoted
    // file name, and nothing is queued.
    EXPECT_FALSE(playFromPlaylist(f.services, open, 0, nowPlaying, window.ui()));
    EXPECT_EQ(window.messages,
              QStringList({QStringLiteral("Velmoran Media Player/T208: \n\"gone.mp3\"")}));
    EXPECT_TRUE(nowPlaying.isEmpty());
    // A row of the VK list (three fields) plays from its address.
    EXPECT_TRUE(playFromPlaylist(f.services, open, 2, nowPlaying, window.ui()));
    // The whole three-row list, missing row included, goes into now playing, with the chosen row
    // current.
    EXPECT_EQ(nowPlaying.count(), 3);
    EXPECT_EQ(nowPlaying.currentIndex(), 2);
}

TEST(WMDropFiles, OnTheNowPlayingPage) {
    PlaylistFixture f;
    const QString a = f.touchTagged(QStringLiteral("a.mp3"), QStringLiteral("Song A"),
                                    QStringLiteral("Band"), 100);
    const QString b = f.touch(QStringLiteral("b.ogg"));
    const QString c = f.touch(QStringLiteral("c.wav"));
    const QString v = f.touchTagged(QStringLiteral("clip.mkv"), QStringLiteral("Clip tag"),
                                    QStringLiteral("X"), 75);
    const QString text = f.touch(QStringLiteral("notes.txt"));
    NowPlayingList nowPlaying;
    OpenPlaylist open;
    Window window;
    QSignalSpy played(&nowPlaying, &NowPlayingList::playRequested);
    DropContext context;
    context.page = DropContext::Page::NowPlaying;
    // The .txt file is skipped, so three of the four dropped files are added.
    const DropResult r =
        WMDropFiles(f.services, {a, b, text, c}, context, nowPlaying, open, window.ui());
    EXPECT_EQ(r.addedToNowPlaying, 3);
    EXPECT_EQ(nowPlaying.Listplaingfile(), QStringList({a, b, c}));
    EXPECT_EQ(nowPlaying.NowTitles(),
              QStringList({QStringLiteral("Song A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(nowPlaying.NowArtists(), QStringList({QStringLiteral("Band"), QString(), QString()}));
    // A tagged duration of 100 seconds is shown as "1:40".
    EXPECT_EQ(nowPlaying.NowDurations()[0], QStringLiteral("1:40"));
    EXPECT_EQ(nowPlaying.currentIndex(), 2);
    // The last added row becomes current, but a drop starts no playback.
    EXPECT_EQ(played.count(), 0);

    // For the .mkv, the title falls back to the file stem and the artist stays empty despite its
    // tags, while the 75-second duration still shows as "1:15".
    WMDropFiles(f.services, {v}, context, nowPlaying, open, window.ui());
    EXPECT_EQ(nowPlaying.count(), 4);
    EXPECT_EQ(nowPlaying.NowTitles()[3], QStringLiteral("clip"));
    EXPECT_EQ(nowPlaying.NowArtists()[3], QString());
    EXPECT_EQ(nowPlaying.NowDurations()[3], QStringLiteral("1:15"));
    EXPECT_EQ(nowPlaying.NowPaths()[3], v);
}

TEST(WMDropFiles, OnTheLibraryPages) {
    PlaylistFixture f;
    const QString a = f.touch(QStringLiteral("a.mp3"));
    const QString m3u = f.touch(QStringLiteral("Dropped.m3u"), "a.mp3\n");
    const QString zpl = f.touch(QStringLiteral("jazz.zpl"), "T|A|B|C|D|1:0|/m/z.mp3\r\n");
    f.services.store.write(QStringLiteral("Jazz"), {});
    NowPlayingList nowPlaying;
    OpenPlaylist open;
    Window window;

    DropContext grid;
    grid.page = DropContext::Page::Library;
    grid.playlistGridShown = true;
    // With the grid shown, the .m3u becomes the new playlist "Dropped". The jazz.zpl clashes with
    // the stored Jazz, so message T359 shows and Jazz stays empty. The plain media file is added
    // nowhere.
    DropResult r = WMDropFiles(f.services, {a, m3u, zpl}, grid, nowPlaying, open, window.ui());
    EXPECT_EQ(r.playlistsAdded, QStringList({QStringLiteral("Dropped")}));
    EXPECT_EQ(window.messages, QStringList({QStringLiteral("/T359")}));
    EXPECT_EQ(window.gridRefreshed, 1);
    EXPECT_TRUE(f.services.store.read(QStringLiteral("Jazz")).rows.isEmpty());
    EXPECT_EQ(r.addedToPlaylist, 0);

    ASSERT_TRUE(open.open(QStringLiteral("Jazz"), f.services.store.pathOf(QStringLiteral("Jazz"))));
    DropContext shown;
    shown.page = DropContext::Page::Library;
    shown.openPlaylistShown = true;
    // With the open list shown, only the media file becomes a row of Jazz; the dropped .m3u adds
    // no row.
    r = WMDropFiles(f.services, {a, m3u}, shown, nowPlaying, open, window.ui());
    EXPECT_EQ(r.addedToPlaylist, 1);
    const PlaylistFile jazz = f.services.store.read(QStringLiteral("Jazz"));
    ASSERT_EQ(jazz.rows.size(), 1);
    EXPECT_EQ(jazz.rows[0].path, a);

    // A default context is on neither page, so nothing is added anywhere.
    DropContext other;
    EXPECT_EQ(WMDropFiles(f.services, {a}, other, nowPlaying, open, window.ui()).addedToPlaylist,
              0);
    EXPECT_TRUE(nowPlaying.isEmpty());
}

TEST(OpenPlaylistEdits, RemoveAndReorderAreWrittenUnlessASearchIsShown) {
    PlaylistFixture f;
    QList<PlaylistRow> rows;
    for (const char* t : {"a", "b", "c", "d", "e"})
        rows.append(R(t, "", "", "", "", "", QStringLiteral("/m/") + S(t)));
    f.services.store.write(QStringLiteral("P"), rows);
    OpenPlaylist open;
    ASSERT_TRUE(open.open(QStringLiteral("P"), f.playlistPath(QStringLiteral("P"))));
    const auto titles = [&open] {
        QStringList t;
        for (const PlaylistRow& r : open.rows())
            t << r.title;
        return t;
    };
    // Rows 0 and 3 (a, d) move, in list order, to before original row 2 (c): a b c d e becomes b a
    // d c e.
    open.moveRows({3, 0}, 2);
    EXPECT_EQ(titles(), L({"b", "a", "d", "c", "e"}));
    // A target of -1 sends row 1 (a) to the end.
    open.moveRows({1}, -1);
    EXPECT_EQ(titles(), L({"b", "d", "c", "e", "a"}));
    // Duplicate and out-of-range indexes are ignored, so only row 0 (b) goes.
    open.removeRows({0, 0, 9});
    EXPECT_EQ(titles(), L({"d", "c", "e", "a"}));
    ASSERT_TRUE(open.saveOpenPlaylist());
    EXPECT_EQ(f.services.store.read(QStringLiteral("P")).rows.size(), 4);
    // While a search is shown, saving fails and the store keeps its 4 rows.
    open.setSearchShown(true);
    open.removeRows({0});
    EXPECT_FALSE(open.saveOpenPlaylist());
    EXPECT_EQ(f.services.store.read(QStringLiteral("P")).rows.size(), 4);
}

} // namespace
