// The playlist pages over a bare frame of notebooks: the grid's commands, the open playlist's
// edits, search and file deletion, and the tiles' pictures.
#include "core/lang/interface_texts.h"
#include "cover_fixtures.h"
#include "pages/library/tile_model.h"
#include "pages/library/tile_picture_loader.h"
#include "pages/playlists/open_playlist_page.h"
#include "pages/playlists/playlist_grid_page.h"
#include "pages/playlists/playlist_pages.h"
#include "pages/playlists/playlist_table_model.h"
#include "playlists/library_services.h"
#include "playlists/now_playing.h"
#include "playlists/open_playlist.h"
#include "recording_navigator.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace korvex;

namespace {

// Writes the little-endian UTF-16 byte-order mark FF FE, then the lines joined by CRLF with a CRLF
// after the last one. The code units are copied in host byte order, so they match the mark on a
// little-endian host. Example: {"a"} gives FF FE 61 00 0D 00 0A 00.
QByteArray utf16Crlf(const QStringList& lines) {
    QByteArray out("\xFF\xFE", 2);
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// Returns an empty array when the file cannot be opened, so comparing contents then fails rather
// than crashing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder first. If the file cannot be opened, ASSERT_TRUE ends the current test
// and nothing is written.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds one playlist line of seven '|'-separated fields, with a fixed album, year and "3:5"
// field. Example: line("one", "", "", "/p") gives "one||Album||2001|3:5|/p".
QString line(const QString& title, const QString& artist, const QString& genre,
             const QString& path) {
    return title + u'|' + artist + QStringLiteral("|Album|") + genre +
           QStringLiteral("|2001|3:5|") + path;
}

// The pages built into a frame of their own, with every question answered by the test.
struct Pages {
    QTemporaryDir dir;
    FileTypeTests types{FileTypePatterns::build({})};
    PlaylistServices services = libraryPlaylistServices(&types);
    NowPlayingList nowPlaying;
    OpenPlaylist open;
    test::RecordingNavigator navigator;
    QWidget window;
    QStackedWidget* main = new QStackedWidget(&window);
    QStackedWidget* library = new QStackedWidget(&window);
    QStackedWidget* playlists = new QStackedWidget(&window);
    std::unique_ptr<PlaylistPages> pages;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    QStringList played;

    // The store must point at the temporary "PlayLists" folder before PlaylistPages is built,
    // because the pages take services by value or reference at construction.
    Pages() {
        services.store = PlaylistStore(dir.filePath(QStringLiteral("PlayLists")));
        QDir().mkpath(services.store.folder());
        addNotebookPage(main, QStringLiteral("lib"), new QWidget);
        addNotebookPage(library, QStringLiteral("playlist"), new QWidget);
        addNotebookPage(playlists, QStringLiteral("list"), new QWidget);
        addNotebookPage(playlists, QStringLiteral("mplay"), new QWidget);
        PlaylistFrame frame;
        frame.main = main;
        frame.library = library;
        frame.playlists = playlists;
        PlaylistPageHooks hooks;
        // Queue-next goes straight to the shared now-playing list that the tests inspect.
        hooks.queueNext = [this](const QList<PlaylistRow>& rows) { nowPlaying.queueNext(rows); };
        pages =
            std::make_unique<PlaylistPages>(&window, frame, services, nowPlaying, open, navigator,
                                            hooks, dir.filePath(QStringLiteral("thumbs")));
        PlaylistDialogs& d = pages->dialogs();
        // Messages and confirmations are recorded. Each confirmation returns answer, which a test
        // flips to cancel or accept the next question.
        d.message = [this](const QString&, const QString& text) { messages << text; };
        d.confirm = [this](const QString&, const QString& q) {
            questions << q;
            return answer;
        };
        // Each play request's path is recorded here.
        QObject::connect(&nowPlaying, &NowPlayingList::playRequested,
                         [this](int, const QString& p) { played << p; });
        window.resize(900, 600);
        window.show();
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    // A playlist's file is "<store folder>/<name>.zpl", with the name's letter case as given.
    QString playlist(const QString& name) const {
        return services.store.folder() + u'/' + name + QStringLiteral(".zpl");
    }
    // A real file for a row (an empty WAV header is enough for existence).
    QString touch(const QString& rel) const {
        const QString p = file(rel);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return p;
    }
    OpenPlaylistPage& page() { return *pages->openPage(); }
    PlaylistTableModel& model() { return *page().model(); }
    // Reads the playlist file on disk rather than the model. The checks therefore show what was
    // actually written.
    QStringList titles() const {
        QStringList t;
        for (const PlaylistRow& r : readPlaylistFile(playlist(open.name())).rows)
            t << r.title;
        return t;
    }
    // Clears the selection and then selects whole rows through column 0 of each given row.
    void selectRows(const QList<int>& rows) {
        QTableView* v = page().view();
        v->clearSelection();
        for (int r : rows)
            v->selectionModel()->select(model().index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST(PlaylistGrid, CreateAndRenameRefuseTakenAndUnsafeNamesAndKeepThePanel) {
    Pages p;
    PlaylistGridPage& grid = *p.pages->grid();
    p.pages->openGrid();

    // message is the itext number the shown message must start with, or -1 when no message may
    // appear.
    struct Case {
        const char* typed;
        StoreResult result;
        bool panelStays;
        int message; // -1 none
    };
    // Names compare without letter case, so "rOCK" clashes with "Rock". A name with a path part is
    // refused as unsafe, and both keep the panel open with a message. A name of spaces is refused
    // as empty, closing the panel silently.
    const Case cases[] = {
        {"Rock", StoreResult::Ok, false, -1},
        {"rOCK", StoreResult::NameExists, true, 359},
        {"../evil", StoreResult::UnsafeName, true, 430},
        {"   ", StoreResult::EmptyName, false, -1},
    };
    for (const Case& c : cases) {
        p.messages.clear();
        grid.startCreate();
        EXPECT_EQ(grid.acceptName(QString::fromUtf8(c.typed)), c.result) << c.typed;
        EXPECT_EQ(grid.namePanelShown(), c.panelStays) << c.typed;
        if (c.message < 0) {
            EXPECT_TRUE(p.messages.isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(p.messages.size(), 1) << c.typed;
            EXPECT_TRUE(p.messages.first().startsWith(itext(c.message))) << c.typed;
        }
    }
    EXPECT_EQ(grid.names(), QStringList{QStringLiteral("Rock")});
    // The unsafe name created no file, in particular none outside the store folder.
    EXPECT_FALSE(QFileInfo::exists(p.file(QStringLiteral("evil.zpl"))));

    // Rename: the panel starts with the selected name; a change of letter case is allowed.
    ASSERT_EQ(p.services.store.create(QStringLiteral("Jazz")), StoreResult::Ok);
    grid.refresh();
    // Selection also ignores letter case, and renaming the selected playlist to another playlist's
    // name is refused.
    grid.select(QStringLiteral("rock"));
    grid.startRename();
    EXPECT_EQ(grid.acceptName(QStringLiteral("jazz")), StoreResult::NameExists);
    EXPECT_TRUE(grid.namePanelShown());
    // Renaming a playlist to the same name in other letters is allowed. The list stays sorted
    // without regard to case: "Jazz" comes before "ROCK".
    grid.startRename();
    EXPECT_EQ(grid.acceptName(QStringLiteral("ROCK")), StoreResult::Ok);
    EXPECT_EQ(grid.names(), (QStringList{QStringLiteral("Jazz"), QStringLiteral("ROCK")}));
    EXPECT_EQ(grid.selectedName(), QStringLiteral("ROCK"));
}

TEST(PlaylistGrid, RenamingOrDeletingTheOpenPlaylistMovesOrClosesIt) {
    Pages p;
    writeBytes(p.playlist(QStringLiteral("A")),
               utf16Crlf({line(QStringLiteral("one"), {}, {}, p.touch(QStringLiteral("1.mp3")))}));
    // Opening by "a" finds the file "A" and keeps the stored spelling of its name.
    ASSERT_TRUE(p.pages->openPlaylist(QStringLiteral("a")));
    EXPECT_EQ(p.open.name(), QStringLiteral("A"));
    p.pages->backToGrid();
    PlaylistGridPage& grid = *p.pages->grid();
    EXPECT_EQ(grid.selectedName(), QStringLiteral("A"));
    grid.startRename();
    // Renaming the open playlist moves the open playlist to the new path and name.
    ASSERT_EQ(grid.acceptName(QStringLiteral("B")), StoreResult::Ok);
    EXPECT_EQ(p.open.path(), p.playlist(QStringLiteral("B")));
    EXPECT_EQ(p.open.name(), QStringLiteral("B"));

    // An edit after the rename lands in the renamed file, not in a new "A".
    p.open.appendRows(
        {PlaylistRow::fromLine(line(QStringLiteral("two"), {}, {}, QStringLiteral("/x.mp3")))});
    EXPECT_TRUE(p.open.saveOpenPlaylist());
    EXPECT_FALSE(QFileInfo::exists(p.playlist(QStringLiteral("A"))));

    // With the confirmation refused, deletion reports Cancelled and the file stays.
    p.answer = false;
    EXPECT_EQ(grid.deleteSelected(), StoreResult::Cancelled);
    EXPECT_TRUE(QFileInfo::exists(p.playlist(QStringLiteral("B"))));
    p.answer = true;
    // An accepted deletion of the open playlist closes it and empties the grid.
    EXPECT_EQ(grid.deleteSelected(), StoreResult::Ok);
    EXPECT_EQ(p.questions.last(), itext(127));
    EXPECT_FALSE(p.open.isOpen());
    EXPECT_TRUE(grid.names().isEmpty());
}

TEST(OpenPlaylistPage, DraggedRowsMoveBeforeTheDropRowAndTheFileFollows) {
    Pages p;
    QStringList lines;
    for (const char* t : {"A", "B", "C", "D"})
        lines << line(QString::fromLatin1(t), {}, {},
                      p.touch(QString::fromLatin1(t) + QStringLiteral(".mp3")));
    writeBytes(p.playlist(QStringLiteral("L")), utf16Crlf(lines));
    ASSERT_TRUE(p.pages->openPlaylist(QStringLiteral("L")));

    struct Case {
        QList<int> dragged;
        int row; // drop row (between rows), -1 with `onRow` for a drop on a row
        int onRow;
        const char* after;
        QList<int> selectedAfter; // the moved rows, where they landed
    };
    // The cases run one after another on the same list, starting from A B C D. Dragging D to drop
    // row 0 gives D A B C. Dragging rows 0 and 1 (D, A) onto row 3 (C) puts them before C: B D A
    // C. Dragging row 2 (A) with no drop row or target row sends it to the end: B D C A.
    const Case cases[] = {
        {{3}, 0, -1, "D A B C", {0}},       // between rows: above the first
        {{0, 1}, -1, 3, "B D A C", {1, 2}}, // on a row: before it
        {{2}, -1, -1, "B D C A", {3}},      // below the last row: to the end
    };
    for (const Case& c : cases) {
        QModelIndexList indexes;
        for (int r : c.dragged)
            indexes << p.model().index(r, 0);
        std::unique_ptr<QMimeData> mime(p.model().mimeData(indexes));
        const QModelIndex parent = c.onRow >= 0 ? p.model().index(c.onRow, 0) : QModelIndex();
        // The model moves the rows itself and tells the view not to remove the dragged ones.
        EXPECT_FALSE(p.model().dropMimeData(mime.get(), Qt::MoveAction, c.row, 0, parent));
        // The order is checked in the file, so each drop is also written at once.
        EXPECT_EQ(p.titles().join(u' '), QString::fromLatin1(c.after));
        // After a move, the selection covers the moved rows at their new places.
        EXPECT_EQ(p.page().selectedRows(), c.selectedAfter) << c.after;
    }
}

TEST(OpenPlaylistPage, SearchShowsMatchesOnTitleArtistAndGenreAndLocksTheRows) {
    Pages p;
    const QString missing = p.file(QStringLiteral("gone.mp3"));
    // Rows 0, 1 and 2 hold "rock" in the title, artist and genre respectively. Row 1 names a file
    // that is never created. Row 3 has "rock" only in its web address.
    writeBytes(p.playlist(QStringLiteral("L")),
               utf16Crlf({line(QStringLiteral("Rock Me"), QStringLiteral("X"),
                               QStringLiteral("Pop"), p.touch(QStringLiteral("1.mp3"))),
                          line(QStringLiteral("Calm"), QStringLiteral("Rockers"),
                               QStringLiteral("Pop"), missing),
                          line(QStringLiteral("Slow"), QStringLiteral("Y"),
                               QStringLiteral("Hard rock"), p.touch(QStringLiteral("3.mp3"))),
                          line(QStringLiteral("None"), QStringLiteral("Z"), QStringLiteral("Jazz"),
                               QStringLiteral("http://radio.example/rock"))}));
    ASSERT_TRUE(p.pages->openPlaylist(QStringLiteral("L")));
    const QByteArray before = readAll(p.playlist(QStringLiteral("L")));

    // Only the missing local file is greyed; an address is never asked for on disk. The files
    // are looked for off the UI thread: the answer comes a moment after the fill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.model().data(p.model().index(1, 0), Qt::ForegroundRole).isValid(); }, 5000));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(p.model().data(p.model().index(r, 0), Qt::ForegroundRole).isValid(), r == 1) << r;

    // "rock" matches rows 0, 1 and 2 but not row 3, whose only "rock" is in the path. The label
    // shows the itext(235) prefix, two spaces and the query, and button12 is hidden.
    EXPECT_EQ(p.page().search(QStringLiteral("rock")), 3); // the album and path are not searched
    EXPECT_TRUE(p.page().showingSearchResult());
    EXPECT_EQ(p.window.findChild<QLabel*>(QStringLiteral("Label150"))->text(),
              itext(235) + QStringLiteral("  rock"));
    EXPECT_TRUE(p.window.findChild<QWidget*>(QStringLiteral("button12"))->isHidden());
    EXPECT_EQ(p.model().sourceRows({0, 1, 2}), (QList<int>{0, 1, 2}));
    // The result rows map back to source rows: the one match for "hard" is source row 2.
    EXPECT_EQ(p.page().search(QStringLiteral("hard")), 1);
    EXPECT_EQ(p.model().sourceRow(0), 2);

    // While a result is shown nothing moves or goes, so nothing waits unwritten.
    p.selectRows({0});
    // Delete does nothing while a result is shown, and rows cannot be dragged. The row count and
    // the file's bytes stay the same.
    QTest::keyClick(p.page().view(), Qt::Key_Delete);
    EXPECT_FALSE(p.model().flags(p.model().index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(p.open.rows().size(), 4);
    EXPECT_EQ(readAll(p.playlist(QStringLiteral("L"))), before);

    // Playing a found row plays that row of the whole list.
    EXPECT_TRUE(p.page().playRow(0));
    EXPECT_EQ(p.nowPlaying.count(), 4);
    EXPECT_EQ(p.nowPlaying.currentIndex(), 2);

    // The missing file: the box, and the list stays as it was.
    p.page().leaveSearch();
    // After leaving the search, playing the missing row 1 fails with one message naming the file.
    // The current index stays at 2.
    EXPECT_FALSE(p.page().playRow(1));
    ASSERT_EQ(p.messages.size(), 1);
    EXPECT_EQ(p.messages.first(), itext(208) + QStringLiteral(": \n\"gone.mp3\""));
    EXPECT_EQ(p.nowPlaying.currentIndex(), 2);

    // Delete removes the selected rows and writes at once.
    p.selectRows({1, 3});
    // Deleting rows 1 and 3 outside a search removes them and writes the file at once.
    QTest::keyClick(p.page().view(), Qt::Key_Delete);
    EXPECT_EQ(p.titles(), (QStringList{QStringLiteral("Rock Me"), QStringLiteral("Slow")}));
}

TEST(OpenPlaylistPage, DeletingFilesTouchesOnlyTheLocalFilesTheRowsName) {
    Pages p;
    const QString a = p.touch(QStringLiteral("music/a.mp3"));
    const QString target = p.touch(QStringLiteral("elsewhere/keep.mp3"));
    const QString link = p.file(QStringLiteral("music/link.mp3"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString folder = p.file(QStringLiteral("music/sub"));
    QDir().mkpath(folder);
    p.touch(QStringLiteral("music/sub/inside.mp3"));
    // The rows are a real file, a symbolic link to a file in another folder, a web address, a
    // folder holding a file, and a relative path.
    writeBytes(
        p.playlist(QStringLiteral("L")),
        utf16Crlf({line(QStringLiteral("a"), {}, {}, a), line(QStringLiteral("link"), {}, {}, link),
                   line(QStringLiteral("web"), {}, {}, QStringLiteral("https://x.example/a.mp3")),
                   line(QStringLiteral("dir"), {}, {}, folder),
                   line(QStringLiteral("rel"), {}, {}, QStringLiteral("music/a.mp3"))}));
    ASSERT_TRUE(p.pages->openPlaylist(QStringLiteral("L")));
    p.selectRows({0, 1, 2, 3, 4});

    // A refused confirmation deletes no file and keeps all five rows.
    p.answer = false;
    p.page().deleteFiles();
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(p.open.rows().size(), 5);

    p.answer = true;
    p.selectRows({0, 1, 2, 3, 4});
    p.page().deleteFiles();
    EXPECT_EQ(p.questions.last(), itext(189) + u'?');
    // Deleting removes the real file and the link itself, but not the link's target. The folder
    // and its contents are untouched.
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target)); // the link's target stays
    EXPECT_TRUE(QFileInfo::exists(p.file(QStringLiteral("music/sub/inside.mp3"))));
    // The rows whose files went are removed and written; the others stay.
    EXPECT_EQ(p.titles(),
              (QStringList{QStringLiteral("web"), QStringLiteral("dir"), QStringLiteral("rel")}));
    ASSERT_EQ(p.messages.size(), 1); // the folder could not go
    EXPECT_TRUE(p.messages.first().contains(QStringLiteral("sub")));
}

TEST(PlaylistGrid, TileShowsTheFirstCoverAmongTheRows) {
    if (!test::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed to make the fixtures";
    Pages p;
    const QString bare = p.file(QStringLiteral("bare.mp3"));
    const QString red = p.file(QStringLiteral("red.mp3"));
    const QString blue = p.file(QStringLiteral("blue.mp3"));
    ASSERT_TRUE(test::makeAudio(bare));
    ASSERT_TRUE(test::makeAudio(red, test::colourPicture(Qt::red)));
    ASSERT_TRUE(test::makeAudio(blue, test::colourPicture(Qt::blue)));
    // The rows are, in order, a web address, a missing file, a file with no picture, a red-covered
    // file and a blue-covered file. The first picture found among them is red, so the tile shows
    // red.
    writeBytes(p.playlist(QStringLiteral("Covered")),
               utf16Crlf({line(QStringLiteral("web"), {}, {}, QStringLiteral("http://x.example/s")),
                          line(QStringLiteral("gone"), {}, {}, p.file(QStringLiteral("gone.mp3"))),
                          line(QStringLiteral("bare"), {}, {}, bare),
                          line(QStringLiteral("red"), {}, {}, red),
                          line(QStringLiteral("blue"), {}, {}, blue)}));
    writeBytes(p.playlist(QStringLiteral("Plain")),
               utf16Crlf({line(QStringLiteral("bare"), {}, {}, bare)}));

    TileThumbCache cache(p.file(QStringLiteral("cache")));
    const QSize size(150, 150);
    const QImage covered = TilePictureLoader::load(
        {TileSource::PlaylistCover, p.playlist(QStringLiteral("Covered"))}, size, cache);
    EXPECT_TRUE(test::centreIs(covered, Qt::red));
    // A playlist whose only file has no picture gives a null image.
    EXPECT_TRUE(TilePictureLoader::load(
                    {TileSource::PlaylistCover, p.playlist(QStringLiteral("Plain"))}, size, cache)
                    .isNull());

    // The grid asks for it like the album grid does and shows it when it comes.
    p.pages->openGrid();
    TileModel& tiles = *p.pages->grid()->tileModel();
    // The grid lists "Covered" before "Plain", so tile 0 is the covered one. Its picture arrives
    // later, which is why the test waits for PictureLoadedRole.
    ASSERT_EQ(tiles.rowCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tiles.data(tiles.index(0), TileModel::PictureLoadedRole).toBool(); }, 10000));
    EXPECT_TRUE(test::centreIs(
        tiles.data(tiles.index(0), Qt::DecorationRole).value<QPixmap>().toImage(), Qt::red));
}

TEST(OpenPlaylistPage, FilesDroppedFromOutsideJoinTheEndAndAreWritten) {
    Pages p;
    writeBytes(
        p.playlist(QStringLiteral("L")),
        utf16Crlf({line(QStringLiteral("first"), {}, {}, p.touch(QStringLiteral("1.mp3")))}));
    ASSERT_TRUE(p.pages->openPlaylist(QStringLiteral("L")));
    const QString song = p.touch(QStringLiteral("new song.mp3"));
    const QString notes = p.touch(QStringLiteral("notes.txt"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(song), QUrl::fromLocalFile(notes)});
    // Files dropped from outside with no drop row are added at the end. Only media files are added
    // (here the text file is left out), and the playlist is written at once.
    EXPECT_TRUE(p.model().dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
    // Media files only, with the line a playlist keeps for a file (title from the file name).
    const QList<PlaylistRow> rows = readPlaylistFile(p.playlist(QStringLiteral("L"))).rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].path, song);
    // The title of a dropped file is its file name with the extension.
    EXPECT_EQ(rows[1].title, QStringLiteral("new song.mp3"));
    EXPECT_EQ(p.model().rowCount(), 2);
}

TEST(PlaylistGrid, ListsDroppedOnTheGridBecomePlaylistsUnlessTheNameIsTaken) {
    Pages p;
    const QString song = p.touch(QStringLiteral("lists/music/a.mp3"));
    // The m3u file names its song by a path relative to the list's own folder. The imported row
    // holds the song's full path.
    writeBytes(p.file(QStringLiteral("lists/Trip.m3u")), "#EXTM3U\r\nmusic/a.mp3\r\n");
    writeBytes(p.file(QStringLiteral("lists/Kept.zpl")),
               utf16Crlf({line(QStringLiteral("x"), {}, {}, song)}));
    // A playlist "kept" already exists, so the dropped "Kept.zpl" clashes with it without regard
    // to case.
    ASSERT_EQ(p.services.store.create(QStringLiteral("kept")), StoreResult::Ok);
    p.pages->openGrid();
    QListView* grid = p.pages->grid()->grid();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(p.file(QStringLiteral("lists/Trip.m3u"))),
                  QUrl::fromLocalFile(p.file(QStringLiteral("lists/Kept.zpl")))});
    // A drop reaches the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Only "Trip" is added. The clash shows the itext(359) message once, and the existing "kept"
    // stays empty rather than taking the dropped rows.
    EXPECT_EQ(p.pages->grid()->names(),
              (QStringList{QStringLiteral("kept"), QStringLiteral("Trip")}));
    const QList<PlaylistRow> trip = readPlaylistFile(p.playlist(QStringLiteral("Trip"))).rows;
    ASSERT_EQ(trip.size(), 1);
    EXPECT_EQ(trip.first().path, song);
    EXPECT_EQ(p.messages, QStringList{itext(359)});
    EXPECT_TRUE(readPlaylistFile(p.playlist(QStringLiteral("kept"))).rows.isEmpty());
}
