// The playlist pages in the real main window (offscreen), with the real player on the null
// output: a user's way through the grid, the open playlist, import and export; a playlist
// handed in by a second process; the missing-file box of the library's song list.
#include "core/lang/interface_texts.h"
#include "core/platform/single_instance.h"
#include "engine/audio_library.h"
#include "library/library_model.h"
#include "pages/library/add_to_playlist.h"
#include "pages/library/folder_page.h"
#include "pages/library/library_pages.h"
#include "pages/library/song_list_page.h"
#include "pages/library/song_menu.h"
#include "pages/library/song_table_model.h"
#include "pages/playlists/open_playlist_page.h"
#include "pages/playlists/playlist_grid_page.h"
#include "pages/playlists/playlist_pages.h"
#include "pages/playlists/playlist_table_model.h"
#include "player/now_playing_page.h"
#include "player/player_controllers.h"
#include "playback/player_core.h"
#include "player_fixture.h"
#include "playlists/now_playing.h"
#include "playlists/playlist_store.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/subsystems.h"
#include "ui/looks/looks.h"
#include "test_support.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace korvex;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray utf16(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// The player's window with its subsystems, a library of three tones and every question the
// playlist pages ask answered by the test.
struct PlayerWindow {
    test::TempProgramFolder folder;
    QTemporaryDir music;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Subsystems> subsystems;
    QStringList tones;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    QString folderChoice;
    QStringList fileChoice;
    QString textAnswer;

    PlayerWindow() {
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = QStringLiteral("null");
        QStringList lines;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            const QString path = music.filePath(QString::fromLatin1(name) + QStringLiteral(".wav"));
            test::writeTone(path, 440, 3.0);
            tones << path;
            lines << QString::fromLatin1(name) + QStringLiteral("|Band|Disc|Rock|2001|") + path + QStringLiteral("|0:3");
        }
        folder.write(QStringLiteral("zunosys/findfolder.ini"), music.path().toUtf8() + "\r\n");
        folder.write(QStringLiteral("zunosys/media.list"), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        window = std::make_unique<MainWindow>(QStringList{});
        window->setModeStarter([](const QString&) {});
        subsystems = std::make_unique<Subsystems>(*window);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PlaylistDialogs& d = pages().dialogs();
        d.message = [this](const QString&, const QString& text) { messages << text; };
        d.confirm = [this](const QString&, const QString& q) {
            questions << q;
            return answer;
        };
        d.chooseFolder = [this](const QString&) { return folderChoice; };
        d.chooseFiles = [this](const QString&, const QString&, bool) { return fileChoice; };
        d.askText = [this](const QString&) { return textAnswer; };
    }
    ~PlayerWindow() {
        subsystems.reset();
        window.reset();
        AudioLibrary::stop();
    }

    PlaylistPages& pages() const { return *subsystems->playlistPages(); }
    PlaylistGridPage& grid() const { return *pages().grid(); }
    OpenPlaylistPage& openPage() const { return *pages().openPage(); }
    PlayerCore& core() const { return *subsystems->player()->core; }
    QString playlistFile(const QString& name) const {
        return folder.file(QStringLiteral("PlayLists/") + name + QStringLiteral(".zpl"));
    }
    QStringList playlistTitles(const QString& name) const {
        QStringList t;
        for (const PlaylistRow& r : readPlaylistFile(playlistFile(name)).rows)
            t << r.title;
        return t;
    }
    template <typename T = QWidget>
    T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QString page(const char* notebook) const { return activeNotebookPage(window.get(), QString::fromLatin1(notebook)); }
    void doubleClickTile(const QString& name) const {
        QListView* view = grid().grid();
        const int row = static_cast<int>(grid().names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        // The grid lays its tiles out on the event loop.
        QRect r;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            r = view->visualRect(view->model()->index(row, 0));
            return r.isValid() && view->viewport()->rect().contains(r.center());
        }, 5000));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    bool playing(const QString& path) const {
        return QTest::qWaitFor([&] {
            const PlayerSnapshot& s = core().snapshot();
            return s.currentItem == path && s.state == PlayState::Playing;
        }, 10000);
    }
};

} // namespace

TEST(PlaylistWindow, AUsersWayThroughThePlaylistPages) {
    PlayerWindow w;
    // The main menu's entry opens the grid.
    w.control<QAbstractButton>("d5")->click();
    EXPECT_EQ(w.page("NotebookLIB"), QStringLiteral("playlist"));
    EXPECT_EQ(w.page("NotebookPLAYLIST"), QStringLiteral("list"));

    // Create "Rock" through the tool bar and the name field (Enter presses OK).
    w.control<QAbstractButton>("SpeedButton80")->click();
    auto* field = w.control<QLineEdit>("playlistName");
    QTest::keyClicks(field, QStringLiteral("Rock"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(w.playlistFile(QStringLiteral("Rock"))));
    EXPECT_EQ(w.grid().names(), QStringList{QStringLiteral("Rock")});

    // Three library rows through the song list's menu and the side page "addinpl".
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    ASSERT_EQ(library.songs()->view()->model()->rowCount(), 3);
    library.songs()->view()->selectAll();
    library.songMenu()->addToPlaylist();
    EXPECT_EQ(w.page("NotebookmainMEnu"), QStringLiteral("addinpl"));
    ASSERT_TRUE(library.addToPlaylistPage()->choose(QStringLiteral("Rock")));
    EXPECT_EQ(w.playlistTitles(QStringLiteral("Rock")),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));

    // Rename to "rock2" from the grid's menu.
    w.control<QAbstractButton>("d5")->click();
    w.grid().select(QStringLiteral("Rock"));
    w.grid().menu()->findChild<QAction*>(QStringLiteral("R1"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("Rock"));
    field->setText(QStringLiteral("rock2"));
    w.control<QPushButton>("playlistNameOK")->click();
    EXPECT_FALSE(QFileInfo::exists(w.playlistFile(QStringLiteral("Rock"))));
    ASSERT_TRUE(QFileInfo::exists(w.playlistFile(QStringLiteral("rock2"))));

    // Open it: its rows on "mplay", the way back offered.
    w.doubleClickTile(QStringLiteral("rock2"));
    EXPECT_EQ(w.page("NotebookPLAYLIST"), QStringLiteral("mplay"));
    EXPECT_FALSE(w.control("SpeedButton63")->isHidden());
    PlaylistTableModel& rows = *w.openPage().model();
    ASSERT_EQ(rows.rowCount(), 3);

    // Reorder by a drag: "Gamma" dropped above the first row.
    std::unique_ptr<QMimeData> drag(rows.mimeData({rows.index(2, 0)}));
    rows.dropMimeData(drag.get(), Qt::MoveAction, 0, 0, {});
    EXPECT_EQ(w.playlistTitles(QStringLiteral("rock2")),
              (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));

    // Remove a row with the Delete key.
    QTableView* view = w.openPage().view();
    view->selectRow(1);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(w.playlistTitles(QStringLiteral("rock2")), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta")}));

    // Playing a row plays it from the whole playlist.
    const QPoint second = view->visualRect(rows.index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_TRUE(w.playing(w.tones[1]));
    EXPECT_EQ(w.subsystems->nowPlaying().Listplaingfile(), (QStringList{w.tones[2], w.tones[1]}));

    // Back to the grid: the back button leaves the open playlist.
    w.control<QAbstractButton>("SpeedButton63")->click();
    EXPECT_EQ(w.page("NotebookPLAYLIST"), QStringLiteral("list"));
    EXPECT_TRUE(w.control("SpeedButton63")->isHidden());

    // Export every playlist into a folder.
    QTemporaryDir out;
    w.folderChoice = out.path();
    w.control<QAbstractButton>("SpeedButton82")->click();
    const QString exported = out.filePath(QStringLiteral("rock2.zpl"));
    EXPECT_EQ(readAll(exported), readAll(w.playlistFile(QStringLiteral("rock2"))));

    // Import it back under its taken name: text 360 is asked and "no" imports nothing.
    writeBytes(exported, utf16(QStringLiteral("Other|a|b|c|d|1:0|/x.mp3\r\n")));
    const QByteArray kept = readAll(w.playlistFile(QStringLiteral("rock2")));
    w.answer = false;
    w.fileChoice = {exported};
    w.control<QAbstractButton>("SpeedButton81")->click();
    EXPECT_EQ(w.questions.last(), itext(360));
    EXPECT_EQ(readAll(w.playlistFile(QStringLiteral("rock2"))), kept);
    EXPECT_EQ(w.grid().names(), QStringList{QStringLiteral("rock2")});

    // An M3U with a path relative to its own folder.
    QTemporaryDir lists;
    QDir().mkpath(lists.filePath(QStringLiteral("music")));
    ASSERT_TRUE(QFile::copy(w.tones[0], lists.filePath(QStringLiteral("music/a.wav"))));
    writeBytes(lists.filePath(QStringLiteral("Mix.m3u")), "#EXTM3U\r\n#EXTINF:215,Some Artist - Song\r\nmusic/a.wav\r\n");
    w.fileChoice = {lists.filePath(QStringLiteral("Mix.m3u"))};
    w.control<QAbstractButton>("SpeedButton81")->click();
    const QList<PlaylistRow> mix = readPlaylistFile(w.playlistFile(QStringLiteral("Mix"))).rows;
    ASSERT_EQ(mix.size(), 1);
    EXPECT_EQ(mix.first().path, lists.filePath(QStringLiteral("music/a.wav")));
    EXPECT_EQ(w.grid().names(), (QStringList{QStringLiteral("Mix"), QStringLiteral("rock2")}));
    EXPECT_TRUE(w.messages.isEmpty()) << w.messages.join(u'\n').toStdString();
}

TEST(PlaylistWindow, AListKeepsItsBytesThroughANoOpSave) {
    PlayerWindow w;
    const QString a = w.tones[0];
    const QString b = w.tones[1];
    const QString body = QStringLiteral("Ä|Б|c|d|2000|0:3|") + a + QStringLiteral("\r\nB|x|y|z|1999|0:3|") + b +
                         QStringLiteral("\r\n");
    const std::pair<const char*, QByteArray> cases[] = {
        {"utf16", utf16(body)},
        {"utf8bom", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
    };
    for (const auto& [name, bytes] : cases) {
        const QString file = w.playlistFile(QString::fromLatin1(name));
        writeBytes(file, bytes);
        const QDateTime before = QDateTime::currentDateTime().addDays(-1);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(before, QFileDevice::FileModificationTime));
        }
        w.control<QAbstractButton>("d5")->click();
        w.doubleClickTile(QString::fromLatin1(name));
        PlaylistTableModel& rows = *w.openPage().model();
        ASSERT_EQ(rows.rowCount(), 2) << name;
        // A drag that puts the row back where it was still writes the list.
        std::unique_ptr<QMimeData> drag(rows.mimeData({rows.index(0, 0)}));
        rows.dropMimeData(drag.get(), Qt::MoveAction, 1, 0, {});
        EXPECT_GT(QFileInfo(file).lastModified(), before.addSecs(60)) << name;   // it was written
        EXPECT_EQ(readAll(file), bytes) << name;
    }
}

TEST(PlaylistWindow, MissingFilesOfTheSongListAndOfAPlaylistShowTheBoxAndChangeNothing) {
    PlayerWindow w;
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    ASSERT_EQ(library.songs()->view()->model()->rowCount(), 3);
    library.songs()->playRow(0);
    ASSERT_TRUE(w.playing(w.tones[0]));

    ASSERT_TRUE(QFile::remove(w.tones[1]));
    library.songs()->playRow(1);
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_EQ(w.messages.first(), itext(208) + QStringLiteral(": \n\"Beta.wav\""));
    EXPECT_EQ(w.core().snapshot().currentItem, w.tones[0]);
    EXPECT_EQ(w.subsystems->nowPlaying().currentIndex(), 0);

    // In a playlist the row stays, drawn greyed, and playing it shows the same box.
    writeBytes(w.playlistFile(QStringLiteral("L")),
               utf16(QStringLiteral("B|x|y|z|1999|0:3|") + w.tones[1] + QStringLiteral("\r\n")));
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("L")));
    PlaylistTableModel& rows = *w.openPage().model();
    // The files are looked at on a worker: the grey comes with its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.existenceKnown(); }, 5000));
    // Greyed in the look's own colours: distinct from the text of the rows that play.
    const QVariant grey = rows.data(rows.index(0, 0), Qt::ForegroundRole);
    ASSERT_TRUE(grey.isValid());
    EXPECT_NE(grey.value<QColor>(), w.openPage().view()->palette().color(QPalette::Text));
    EXPECT_FALSE(w.openPage().playRow(0));
    EXPECT_EQ(w.messages.size(), 2);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(w.core().snapshot().currentItem, w.tones[0]);
}

TEST(PlaylistWindow, APlaylistHandedInByASecondStartOpensItsPageAndPlaysItsFirstRow) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PlayerWindow w;
    auto instance = createSingleInstance(runtime.path());
    ASSERT_EQ(instance->acquire(), SingleInstance::Lock::Acquired);
    ASSERT_TRUE(instance->listen([&w](const HandoffRecord& r) { w.window->receiveHandoff(r); },
                                 [](const QString&) {}));

    // An existing playlist of the same name: the user keeps it.
    writeBytes(w.playlistFile(QStringLiteral("Party")), utf16(QStringLiteral("Old|a|b|c|d|1:0|/old.mp3\r\n")));
    const QByteArray old = readAll(w.playlistFile(QStringLiteral("Party")));
    QTemporaryDir outside;
    const QString handed = outside.filePath(QStringLiteral("Party.zpl"));
    writeBytes(handed, utf16(QStringLiteral("Beta|x|y|z|1999|0:3|") + w.tones[1] + QStringLiteral("\r\nAlpha|x|y|z|1999|0:3|") +
                             w.tones[0] + QStringLiteral("\r\n")));
    w.answer = false;

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("KORVEX_HOME"), w.folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(KORVEX_EXECUTABLE), {handed});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The window answers the hand-off on this event loop while the second start waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(w.page("NotebookLIB"), QStringLiteral("playlist"));
    EXPECT_EQ(w.page("NotebookPLAYLIST"), QStringLiteral("mplay"));
    EXPECT_EQ(w.openPage().model()->rowCount(), 2);
    EXPECT_TRUE(w.playing(w.tones[1]));
    EXPECT_EQ(w.questions, QStringList{itext(360)});
    EXPECT_EQ(readAll(w.playlistFile(QStringLiteral("Party"))), old);
    EXPECT_TRUE(QDir(w.folder.file(QStringLiteral("PlayLists/temp"))).isEmpty());
}

TEST(PlaylistWindow, AnEditThatCannotBeWrittenIsNamedInTheStatusLineAndStaysShown) {
    PlayerWindow w;
    writeBytes(w.playlistFile(QStringLiteral("L")),
               utf16(QStringLiteral("A|x|y|z|1999|0:3|") + w.tones[0] + QStringLiteral("\r\nB|x|y|z|1999|0:3|") + w.tones[1] +
                     QStringLiteral("\r\n")));
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("L")));
    // The folder gives way to a plain file: no write can land there now (the user is root
    // here, so permissions would not stop it).
    const QString folder = w.folder.file(QStringLiteral("PlayLists"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeBytes(folder, "not a folder");
    QTableView* view = w.openPage().view();
    view->selectRow(0);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(w.openPage().model()->rowCount(), 1);
    auto* status = w.control<QLabel>("Label71");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith(itext(420)); }, 5000))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("L.zpl")));
}

TEST(PlaylistWindow, AFileHandedInOnItsOwnPlaysAloneAndTheFolderTreeGoesToItsFolder) {
    PlayerWindow w;
    w.window->openFileFolder(w.tones[2]);
    EXPECT_TRUE(w.playing(w.tones[2]));
    EXPECT_EQ(w.subsystems->nowPlaying().Listplaingfile(), QStringList{w.tones[2]});
    ASSERT_NE(w.subsystems->folderPage(), nullptr);
    EXPECT_EQ(QDir(w.subsystems->folderPage()->selectedFolder()), QDir(w.music.path()));
}

// Durations are stored as "0:3" (the form list files and peers read) and shown as "0:03" in
// the song list, the open playlist and the now-playing list; the files keep the stored form.
TEST(PlaylistWindow, DurationsShowPaddedWhileTheFilesKeepTheStoredText) {
    PlayerWindow w;
    const QByteArray mediaBefore = readAll(w.folder.file(QStringLiteral("zunosys/media.list")));
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    QAbstractItemModel* songs = library.songs()->view()->model();
    ASSERT_EQ(songs->rowCount(), 3);
    EXPECT_EQ(songs->index(0, SongColumn::Duration).data().toString(), QStringLiteral("0:03"));

    writeBytes(w.playlistFile(QStringLiteral("Long")),
               utf16(QStringLiteral("A|x|y|z|1999|62:5|") + w.tones[0] + QStringLiteral("\r\n") +
                     QStringLiteral("B|x|y|z|1999|?|") + w.tones[1] + QStringLiteral("\r\n")));
    const QByteArray playlistBefore = readAll(w.playlistFile(QStringLiteral("Long")));
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("Long")));
    PlaylistTableModel& rows = *w.openPage().model();
    EXPECT_EQ(rows.index(0, SongColumn::Duration).data().toString(), QStringLiteral("1:02:05"));
    EXPECT_EQ(rows.index(1, SongColumn::Duration).data().toString(), QStringLiteral("?"));

    ASSERT_TRUE(w.openPage().playRow(0));
    NowPlayingPage& now = *w.subsystems->player()->nowPlayingPage;
    QAbstractItemModel* queue = now.queueView()->model();
    ASSERT_EQ(queue->rowCount(), 2);
    EXPECT_EQ(queue->index(0, 2).data().toString(), QStringLiteral("1:02:05"));
    EXPECT_EQ(w.subsystems->nowPlaying().NowDurations().value(0), QStringLiteral("62:5"));

    EXPECT_EQ(readAll(w.folder.file(QStringLiteral("zunosys/media.list"))), mediaBefore);
    EXPECT_EQ(readAll(w.playlistFile(QStringLiteral("Long"))), playlistBefore);
}

// Saving the now-playing list as a playlist: a taken name is replaced; a name that cannot be a
// file and a disk that refuses say so, with the name, and leave the playlists as they were.
TEST(PlaylistWindow, SavingTheNowPlayingListNamesWhatWentWrong) {
    PlayerWindow w;
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    library.songs()->playRow(0);
    ASSERT_TRUE(w.playing(w.tones[0]));
    NowPlayingPage& now = *w.subsystems->player()->nowPlayingPage;
    QStringList shown;
    QString name;
    now.showMessage = [&](const QString& text) { shown << text; };
    now.askPlaylistName = [&] { return name; };

    writeBytes(w.playlistFile(QStringLiteral("Taken")),
               utf16(QStringLiteral("Old|x|y|z|1999|0:3|") + w.tones[2] + QStringLiteral("\r\n")));
    name = QStringLiteral("Taken");
    now.saveAsPlaylist();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(w.playlistTitles(QStringLiteral("Taken")).size(), 3);
    EXPECT_FALSE(w.playlistTitles(QStringLiteral("Taken")).contains(QStringLiteral("Old")));

    name = QStringLiteral("a/b");
    now.saveAsPlaylist();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last(), itext(430) + QStringLiteral("\n\"a/b\""));

    // The playlist folder cannot be made: a file stands in its place.
    ASSERT_TRUE(QDir(w.folder.file(QStringLiteral("PlayLists"))).removeRecursively());
    writeBytes(w.folder.file(QStringLiteral("PlayLists")), "not a folder");
    name = QStringLiteral("Fresh");
    now.saveAsPlaylist();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), itext(439) + QStringLiteral("\n\"Fresh\""));
    EXPECT_FALSE(itext(439).isEmpty());
    EXPECT_EQ(readAll(w.folder.file(QStringLiteral("PlayLists"))), QByteArray("not a folder"));
}

// The counters under the song list, the group grid, the open playlist and the playlist grid
// read "Total: N" and follow their lists.
TEST(PlaylistWindow, CountersFollowTheListsTheyStandUnder) {
    PlayerWindow w;
    const auto counter = [&](const char* name) {
        auto* label = w.control<QLabel>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    };
    const auto total = [](int n) { return itext(227) + u' ' + QString::number(n); };
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    EXPECT_EQ(counter("Label93"), total(3));
    library.openGroupGrid(GroupKind::Artist);
    // One artist, "Band"; the grid may be filled on the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter("Label94") == total(1); }, 5000))
        << counter("Label94").toStdString();

    writeBytes(w.playlistFile(QStringLiteral("Two")),
               utf16(QStringLiteral("A|x|y|z|1999|0:3|") + w.tones[0] + QStringLiteral("\r\nB|x|y|z|1999|0:3|") +
                     w.tones[1] + QStringLiteral("\r\n")));
    w.pages().openGrid();
    EXPECT_EQ(counter("Label96"), total(static_cast<int>(w.grid().names().size())));
    EXPECT_GE(w.grid().names().size(), 1);
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("Two")));
    EXPECT_EQ(counter("Label95"), total(2));
    EXPECT_FALSE(itext(227).isEmpty());
}

// The list looks reach the song list, the open playlist and the station view at once: stripes
// without reopening a page, the column headers, the list font size and background.
TEST(PlaylistWindow, ListLooksReachEveryListAtOnce) {
    PlayerWindow w;
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    writeBytes(w.playlistFile(QStringLiteral("Two")),
               utf16(QStringLiteral("A|x|y|z|1999|0:3|") + w.tones[0] + QStringLiteral("\r\nB|x|y|z|1999|0:3|") +
                     w.tones[1] + QStringLiteral("\r\n")));
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("Two")));
    QAbstractItemModel* songs = library.songs()->view()->model();
    PlaylistTableModel& rows = *w.openPage().model();
    auto* stations = w.control<QTableView>("listshowradio");
    ASSERT_NE(stations, nullptr);
    const auto striped = [&] {
        return songs->index(1, 0).data(Qt::BackgroundRole).isValid() &&
               rows.index(1, 0).data(Qt::BackgroundRole).isValid() && stations->alternatingRowColors();
    };
    const auto plain = [&] {
        return !songs->index(1, 0).data(Qt::BackgroundRole).isValid() &&
               !rows.index(1, 0).data(Qt::BackgroundRole).isValid() && !stations->alternatingRowColors();
    };
    auto* stripes = w.control<QCheckBox>("CheckBox13");
    ASSERT_NE(stripes, nullptr);
    stripes->setChecked(false);
    EXPECT_TRUE(plain());
    stripes->setChecked(true);
    EXPECT_TRUE(striped());
    stripes->setChecked(false);
    EXPECT_TRUE(plain());

    auto* headers = w.control<QCheckBox>("CheckBox14");
    headers->setChecked(true);
    headers->setChecked(false);
    for (QTableView* v : {library.songs()->view(), w.openPage().view(), stations})
        EXPECT_TRUE(v->horizontalHeader()->isHidden()) << v->objectName().toStdString();
    headers->setChecked(true);
    for (QTableView* v : {library.songs()->view(), w.openPage().view(), stations})
        EXPECT_FALSE(v->horizontalHeader()->isHidden()) << v->objectName().toStdString();

    // The sheet's list rule names the open playlist and the station view: they take the list
    // font size chosen and the list background, as the song list does.
    auto* sizes = w.control<QComboBox>("ComboBox5");
    const int index = sizes->findData(18);
    ASSERT_GE(index, 0);
    sizes->setCurrentIndex(index);
    Q_EMIT sizes->activated(index);
    for (QTableView* v : {library.songs()->view(), w.openPage().view(), stations}) {
        v->ensurePolished();
        EXPECT_EQ(v->font().pointSize(), 18) << v->objectName().toStdString();
        EXPECT_EQ(v->palette().color(QPalette::Base), Looks::current()->colours().listBackground)
            << v->objectName().toStdString();
    }
}

// Whether a playlist's files exist is answered off the UI thread, after the fill: the rows
// come at once, the grey of a missing file with the answer, and the answer of rows replaced
// meanwhile is dropped.
TEST(PlaylistWindow, MissingFilesAreFoundOffTheUiThread) {
    PlayerWindow w;
    PlaylistTableModel model;
    QSignalSpy checked(&model, &PlaylistTableModel::existenceChecked);
    const auto row = [](const QString& path) {
        PlaylistRow r;
        r.title = QFileInfo(path).completeBaseName();
        r.path = path;
        return r;
    };
    const QString gone = w.music.filePath(QStringLiteral("gone.wav"));
    model.setMissingColour(Qt::gray);
    // First fill: the second row is missing; it is replaced before its answer is used.
    model.setRows({row(w.tones[0]), row(gone)});
    EXPECT_FALSE(model.missing(1)); // not known yet: drawn as present
    model.setRows({row(gone), row(w.tones[1]), row(QStringLiteral("http://radio.example/x"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.existenceKnown(); }, 5000));
    EXPECT_TRUE(model.missing(0));
    EXPECT_FALSE(model.missing(1));
    EXPECT_FALSE(model.missing(2));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QTest::qWait(50); // a late answer of the first fill changes nothing
    EXPECT_TRUE(model.missing(0));
    EXPECT_EQ(checked.size(), 1);
}

// What a user sees in the song list of a 1366-pixel window: the rows reach the right edge,
// and the song that plays (or is paused) is drawn bold there and in the open playlist, until
// playback stops.
TEST(PlaylistWindow, TheSongListFillsTheWindowAndMarksWhatPlays) {
    PlayerWindow w;
    w.window->showNormal();
    w.window->resize(1366, 768);
    LibraryPages& library = *w.subsystems->libraryPages();
    library.openAllSongs();
    QTableView* view = library.songs()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->width() == 1366; }, 5000));
    QTest::qWait(50);
    EXPECT_GE(view->horizontalHeader()->length(), view->viewport()->width());

    writeBytes(w.playlistFile(QStringLiteral("Two")),
               utf16(QStringLiteral("A|x|y|z|1999|0:3|") + w.tones[0] + QStringLiteral("\r\nB|x|y|z|1999|0:3|") +
                     w.tones[1] + QStringLiteral("\r\n")));
    ASSERT_TRUE(w.pages().openPlaylist(QStringLiteral("Two")));
    library.openAllSongs();
    const auto bold = [](const QAbstractItemModel* m, int row) {
        return m->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
    };
    QAbstractItemModel* songs = view->model();
    PlaylistTableModel& rows = *w.openPage().model();
    EXPECT_FALSE(bold(songs, 1));
    library.songs()->playRow(1);
    ASSERT_TRUE(w.playing(w.tones[1]));
    EXPECT_TRUE(bold(songs, 1));
    EXPECT_FALSE(bold(songs, 0));
    EXPECT_TRUE(bold(&rows, 1));
    EXPECT_FALSE(bold(&rows, 0));
    w.core().pause();
    EXPECT_TRUE(bold(songs, 1));
    w.core().stop();
    EXPECT_FALSE(bold(songs, 1));
    EXPECT_FALSE(bold(&rows, 1));
}
