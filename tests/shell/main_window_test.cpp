// The frame, the start and the close of the main window in this process, on a throw-away
// program folder.
#include "core/ini_file.h"
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "playlists/library_services.h"
#include "shell/main_window.h"
#include "shell/notebook.h"
#include "shell/subsystems.h"
#include "test_support.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace korvex;

namespace {
// Log is listed before WindowFixture among Started's bases, so commands is constructed before the
// fixture's constructor runs the before-show hook that writes into it.
struct Log {
    QStringList commands; // the typed commands that reached the player, the pages and the save
};

// A window without the subsystems, started with `findFolders` as the library's folder list
// (none by default), whose player, page and save commands are recorded.
struct Started : Log, test::WindowFixture {
    // The before-show hook captures this, and it runs while WindowFixture is being constructed, so
    // every command issued during the window's start is recorded; the tests read commands right
    // after construction.
    explicit Started(const QStringList& args = {}, const QByteArray& findFolders = {})
        : WindowFixture(Options()
                            .withArguments(args)
                            .withFindFolders(findFolders)
                            .withBeforeShow([this](MainWindow& w) { record(w); })) {}

    void record(MainWindow& w) {
        // Returns a closure that appends its own name to commands, so each hook shows up in the
        // log under a fixed word.
        const auto log = [this](const char* what) {
            return [this, what] { commands << QString::fromLatin1(what); };
        };
        // The three playback hooks are recorded in the order play/pause, next, stop; the handoff
        // test maps the texts "1" and "2" onto the first two.
        w.setPlaybackHooks({log("play/pause"), log("next"), log("stop")});
        MainWindow::PageCommands pages;
        pages.showAllSongs = log("songs");
        pages.showPlaylists = log("playlists");
        pages.showRadio = log("radio");
        pages.showVk = log("vk");
        // The album and artist links log their argument as well, so a test can tell which name was
        // opened.
        pages.openAlbumLink = [this](const QString& name) {
            commands << QStringLiteral("album ") + name;
        };
        pages.openArtistLink = [this](const QString& name) {
            commands << QStringLiteral("artist ") + name;
        };
        w.setPageCommands(std::move(pages));
        // The save hook only logs "save", which lets the close test check that stop came before
        // the save.
        w.setSaveHooks([this](ProgramSettings::SaveHooks&) { commands << QStringLiteral("save"); });
    }
};
} // namespace

TEST(MainWindow, FrameHoldsEveryRegionNotebookAndNamedPage) {
    Started s;
    // Each notebook's object name is paired with the complete set of page names it must hold.
    const std::pair<const char*, std::vector<const char*>> tree[] = {
        {"NotebookMAIN", {"lib", "par", "video", "show", "hub", "vis", "first", "sel"}},
        {"NotebookLIB",
         {"sort", "all", "playlist", "video", "radio", "vk", "top", "load", "nofile"}},
        {"NotebookPLAYLIST", {"list", "mplay"}},
        {"NotebookRADIOCatalog", {"radio"}},
        {"NotebookShowVk", {"music", "video"}},
        {"NotebookTOP", {"artist", "music", "song", "pl"}},
        {"NotebookmainMEnu",
         {"main", "music", "VK", "radio", "par", "folder", "play", "op", "vkfr", "radioop", "ar",
          "addinpl", "addalvk", "addradio", "addcover", "top", "sel"}},
        {"NotebookPAR",
         {"parlib", "play", "eq", "info", "radio", "per", "slaid", "file", "about", "eqpar",
          "scrobble"}},
        {"NotebookEQ", {"eq", "ef", "my"}},
        {"NotebookTAG", {"tag", "ly", "coverart"}},
        {"NotebookPERS", {"basic", "lib", "ext"}},
        {"NotebookVK", {"fr", "al"}},
        {"NotebookRADIO", {"list"}},
    };
    for (const auto& [name, pages] : tree) {
        Notebook* n = s.nb(name);
        ASSERT_NE(n, nullptr) << name;
        QStringList sortedPages = n->pageNames();
        QStringList expected;
        for (const char* p : pages)
            expected.append(QString::fromLatin1(p));
        // Both lists are sorted before comparing, so only the set of pages counts and not their
        // order.
        sortedPages.sort();
        expected.sort();
        EXPECT_EQ(sortedPages, expected) << name;
    }
    // The start pages of the reset state.
    EXPECT_EQ(s.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
    EXPECT_EQ(s.nb("NotebookMAIN")->activePage(), QStringLiteral("lib"));
    EXPECT_EQ(s.nb("NotebookVK")->activePage(), QStringLiteral("fr"));
    EXPECT_EQ(s.nb("NotebookPLAYLIST")->activePage(), QStringLiteral("mplay"));

    // One helper switches every notebook; an unknown name changes nothing.
    EXPECT_TRUE(switchPage(s.window.get(), QStringLiteral("NotebookMAIN"), QStringLiteral("hub")));
    EXPECT_FALSE(switchPage(s.window.get(), QStringLiteral("NotebookMAIN"), QStringLiteral("ar")));
    EXPECT_FALSE(switchPage(s.window.get(), QStringLiteral("NotebookMAIN"), QStringLiteral("HUB")));
    EXPECT_EQ(s.nb("NotebookMAIN")->activePage(), QStringLiteral("hub"));

    // Every listed control must be found by object name after start.
    for (const char* name : {"Panel1",
                             "Panel4",
                             "Panel35",
                             "Panel394",
                             "Panel151",
                             "Panel39",
                             "Panel36",
                             "Edit13",
                             "SpeedButton24",
                             "SpeedButton74",
                             "SpeedButton6",
                             "SpeedButton63",
                             "SplitView1",
                             "Panel108",
                             "SpeedButton73",
                             "SpeedButton75",
                             "SpeedButton76",
                             "SpeedButton7",
                             "SpeedButton8",
                             "SpeedButton9",
                             "SpeedButton10",
                             "SpeedButton11",
                             "d4",
                             "d4q",
                             "d5",
                             "s8",
                             "f11",
                             "c2",
                             "d9",
                             "d8",
                             "SpeedButton47",
                             "SpeedButton88",
                             "SpeedButton97",
                             "SpeedButton69",
                             "SpeedButton70",
                             "SpeedButton87",
                             "Panel75",
                             "Label88",
                             "Button37",
                             "Image82",
                             "ImageEnView3"})
        EXPECT_NE(s.control(name), nullptr) << name;
    EXPECT_EQ(s.control("Panel1")->height(), 51);
    EXPECT_EQ(s.control("Panel4")->height(), 56);
    EXPECT_EQ(s.control("Panel35")->width(), 161);
    EXPECT_EQ(s.control("Panel36")->width(), 226);
    // A height of 0 collapses the side header; the navigation tests show it at 33 when it is in
    // use.
    EXPECT_EQ(s.control("SpeedButton75")->height(), 0);
    EXPECT_TRUE(s.control("SplitView1")->isHidden());
    s.window->openSidePanel();
    EXPECT_EQ(s.control("SplitView1")->geometry(),
              QRect(0, 0, 232, s.window->centralWidget()->height() - 56));
    // SpeedButton73 closes the side panel again.
    QTest::mouseClick(s.control<QAbstractButton>("SpeedButton73"), Qt::LeftButton);
    EXPECT_TRUE(s.control("SplitView1")->isHidden());
    // Captions come from the interface texts.
    EXPECT_EQ(s.control<QAbstractButton>("d5")->text(), itext(19));
}

TEST(MainWindow, FirstStartWithoutLibraryShowsThePromptAndWritesTheHandle) {
    Started s;
    // With no library folders the library notebook opens the "nofile" page, and the Panel75 prompt
    // shows text 207.
    EXPECT_EQ(s.nb("NotebookLIB")->activePage(), QStringLiteral("nofile"));
    EXPECT_FALSE(s.control("Panel75")->isHidden());
    EXPECT_EQ(s.control<QLabel>("Label88")->text(), itext(207));
    EXPECT_TRUE(s.window->windowShownFlag());
    EXPECT_TRUE(s.window->crossfadeReadyFlag());
    EXPECT_FALSE(s.control("SpeedButton47")->isHidden());
    // No library: no new-music check even when asked for; the silent update check always.
    EXPECT_EQ(s.modes, QStringList{QStringLiteral("update")});
    EXPECT_FALSE(s.commands.contains(QStringLiteral("songs")));

    // The taskbar tasks, as actions of the desktop entry.
    QFile entry(qEnvironmentVariable("XDG_DATA_HOME") +
                QStringLiteral("/applications/korvex.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString desktop = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(desktop.contains(QStringLiteral("Actions=task0;task1;task2;task3;task4;task5;")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\"2\"\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Name=Velmoran Media Player")));

    IniFile ini;
    ASSERT_TRUE(ini.load(s.folder.file(QStringLiteral("ini.ini"))));
    // ini.ini stores the window id as a decimal number under Program/Handle.
    EXPECT_EQ(ini.value(QStringLiteral("Program"), QStringLiteral("Handle")),
              QString::number(s.window->winId()));
}

// Folders in the list that are all gone (an unplugged drive) start like no list: the prompt,
// and the library is not read.
TEST(MainWindow, ALibraryListOfMissingFoldersStartsWithThePrompt) {
    // The list holds two missing folders and a blank line; since none of them exists, the start
    // matches the no-library case above.
    Started s({}, "/no/such/folder\r\n\r\n/nor/this\r\n");
    EXPECT_EQ(s.nb("NotebookLIB")->activePage(), QStringLiteral("nofile"));
    EXPECT_FALSE(s.control("Panel75")->isHidden());
    EXPECT_EQ(s.control<QLabel>("Label88")->text(), itext(207));
    EXPECT_FALSE(s.commands.contains(QStringLiteral("songs")));
}

TEST(MainWindow, AFailedSaveIsNamedInTheStatusLine) {
    // This window runs with its subsystems, which is what fills the status line Label71.
    test::WindowFixture w(test::WindowFixture::Options().withFindFolders({}).withSubsystems());
    auto* status = w.control<QLabel>("Label71");
    ASSERT_NE(status, nullptr);
    // Writing into the folder "gone", which does not exist, makes writeFileAtomic fail; the
    // failure is expected to reach the status line as text 420 followed by the path relative to
    // the program folder.
    EXPECT_FALSE(writeFileAtomic(w.folder.file(QStringLiteral("zunosys/gone/media.list")), "x"));
    const QString shown = itext(420) + QStringLiteral("zunosys/gone/media.list");
    // The status line is updated asynchronously, so the test polls for up to 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == shown; }, 5000))
        << status->text().toStdString();
    // Makes sure text 420 is not empty, so the comparison above cannot pass on the path alone.
    EXPECT_FALSE(itext(420).isEmpty());
}

TEST(MainWindow, StartArgumentWithLibraryOpensItsOwnPageInsteadOfTheSongs) {
    QTemporaryDir music;
    {
        // An existing temporary folder counts as a library, so the start opens the songs page and
        // hides the prompt.
        Started s({}, music.path().toUtf8() + "\r\n");
        EXPECT_TRUE(s.commands.contains(QStringLiteral("songs")));
        EXPECT_TRUE(s.control("Panel75")->isHidden());
    }
    {
        // The start argument "00" opens the radio page in place of the songs.
        Started s({QStringLiteral("00")}, music.path().toUtf8() + "\r\n");
        EXPECT_FALSE(s.commands.contains(QStringLiteral("songs")));
        EXPECT_TRUE(s.commands.contains(QStringLiteral("radio")));
    }
    {
        // A first instance started with an argument opens it through the file opener.
        QStringList opened;
        test::WindowFixture w(test::WindowFixture::Options()
                                  .withArguments({QStringLiteral("Lang")})
                                  .withFindFolders({})
                                  .withBeforeShow([&](MainWindow& window) {
                                      // The opener is installed before show, so it catches the
                                      // argument that the first instance passes on at start.
                                      window.setOpenFileFolder(
                                          [&](const QString& p) { opened << p; });
                                  }));
        EXPECT_EQ(opened, QStringList{QStringLiteral("Lang")});
        EXPECT_EQ(w.window->sideMode(), SideMode::Library);
    }
}

TEST(MainWindow, HandoffCommandsReachThePlayerAndThePages) {
    Started s;
    // Clearing the log keeps only the commands that the handoffs cause.
    s.commands.clear();
    s.window->receiveHandoff({HandoffRecord::Kind::Text, QStringLiteral("2"), false});
    s.window->receiveHandoff({HandoffRecord::Kind::Text, QStringLiteral("1"), false});
    s.window->receiveHandoff({HandoffRecord::Kind::Text, QStringLiteral("3"), false});
    // The texts "2", "1" and "3" map to next, play/pause and the playlists page, in the order they
    // arrived.
    EXPECT_EQ(s.commands, (QStringList{QStringLiteral("next"), QStringLiteral("play/pause"),
                                       QStringLiteral("playlists")}));
    s.control("Panel75")->hide();
    // "ok" brings the hidden Panel75 prompt back with text 205.
    s.window->receiveHandoff({HandoffRecord::Kind::Text, QStringLiteral("ok"), false});
    EXPECT_FALSE(s.control("Panel75")->isHidden());
    EXPECT_EQ(s.control<QLabel>("Label88")->text(), itext(205));
}

TEST(MainWindow, CloseStopsPlaybackThenSavesTheSettings) {
    Started s;
    s.window->showNormal();
    s.window->setGeometry(40, 50, 800, 600);
    // The window system applies setGeometry asynchronously, so the test waits until the platform
    // window reports the size; otherwise size.ini could hold an earlier size.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.window->windowHandle()->geometry() == QRect(40, 50, 800, 600); }, 10000));
    s.window->close();
    // indexOf returns -1 when the word is missing; the cast only narrows its size type.
    const int stop = static_cast<int>(s.commands.indexOf(QStringLiteral("stop")));
    const int save = static_cast<int>(s.commands.indexOf(QStringLiteral("save")));
    ASSERT_GE(stop, 0);
    EXPECT_GT(save, stop);
    const QStringList size = QString::fromUtf8(s.folder.read(QStringLiteral("zunosys/size.ini")))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // size.ini has four CRLF lines, where the third is the height and the fourth is the width, for
    // example 600 and 800 if the requested geometry held.
    ASSERT_EQ(size.size(), 4);
    EXPECT_EQ(size[2].toInt(), s.window->height());
    EXPECT_EQ(size[3].toInt(), s.window->width());
    // Closing runs the stop-and-save sequence, but the window itself is still visible afterwards.
    EXPECT_TRUE(s.window->isVisible()); // the close sequence ends the program, not the window
}

// Playlists lying in the library folders come in at start only while "import .m3u lists"
// (setting 42) is ticked: with it off, a playlist the user deleted does not come back.
TEST(MainWindow, LibraryFolderPlaylistsComeInOnlyWhileTheImportIsOn) {
    // Both settings run in turn, each with its own temporary folder and its own window.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "import on" : "import off");
        QTemporaryDir music;
        QFile list(music.filePath(QStringLiteral("Kept.zpl")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // The list names a song file that does not exist; the test only checks whether the list
        // file itself is copied in.
        list.write("T|A|Al|G|1999|3:5|/no/such/file.mp3\r\n");
        list.close();
        test::WindowFixture w(test::WindowFixture::Options()
                                  .withFindFolders(music.path().toUtf8() + "\r\n")
                                  .withSubsystems()
                                  .withSetting(Setting::ImportM3uOnScan, on ? QStringLiteral("1")
                                                                           : QStringLiteral("0")));
        // An imported list keeps its file name under PlayLists in the program folder.
        const QString imported = w.folder.file(QStringLiteral("PlayLists/Kept.zpl"));
        // The library step has run once the song page is open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.nb("NotebookLIB")->activePage() == u"all"; }, 10000));
        if (on) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(imported); }, 10000));
        } else {
            // With the import off nothing is queued; the short wait then gives a stray import time
            // to show before the file check.
            EXPECT_FALSE(w.subsystems->playlistImports().busy());
            QTest::qWait(100);
            EXPECT_FALSE(QFile::exists(imported));
        }
    }
}
