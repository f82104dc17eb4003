// The folder page against the library pages: the tree browses any folder, the scan button
// shows the chosen folder's files without storing them and enters the folder mode, and the close
// button brings the library back only while a folder-page scan is shown.
#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "pages/library/folder_page.h"
#include "pages/library/group_grid_page.h"
#include "pages/library/library_pages.h"
#include "pages/library/library_settings_page.h"
#include "pages_fixture.h"
#include "ui/notebook_pages.h"
#include "video_clips.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileSystemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace korvex;

namespace {

// Library pages plus a folder page wired as the player wires it, with hooks that count what the
// folder page asks of the library.
struct FolderFixture : test::PagesFixture {
    FolderPage* folderPage = nullptr;
    // Raised through the folder navigator each time the folder page closes the side panel; the
    // scan test expects 1 after one scan.
    int closedSide = 0;
    // The folder page's own: its closings apart from the library pages'.
    test::FrameNavigator folderNavigator;
    // Counts calls of the openAllSongs hook, which is how the folder page brings the library back
    // on close.
    int allSongsOpened = 0;
    QString library; // the stored library's folder
    QString browsed; // a folder outside the library

    explicit FolderFixture(const QStringList& findFolders = {}) : test::PagesFixture(findFolders) {
        // An empty widget marked as the "folder" notebook page is appended to the main menu stack,
        // so showPage can switch to it.
        auto* menu = control<QStackedWidget>("NotebookmainMEnu");
        auto* page = new QWidget;
        page->setProperty("notebookPage", QStringLiteral("folder"));
        menu->addWidget(page);
        folderNavigator.caption = control<QLabel>("Panel1Caption");
        folderNavigator.closed = &closedSide;
        FolderPageHooks hooks;
        // Counts the call before forwarding, so the tests can check the library was reopened
        // without reading the songs page.
        hooks.openAllSongs = [this] {
            ++allSongsOpened;
            pages->openAllSongs();
        };
        hooks.fullScan = pages->settingsPage()->scanButton();
        folderPage = installFolderPage(window.get(), frame, pages->model(), folderNavigator, hooks);
        // The library pages ask the folder page whether a scan is shown, which is what makes the
        // all-songs button and the grids work on the scanned folder.
        pages->setFolderScanShown([this] { return folderPage->folderScanShown(); });
    }

    // The folder page shown, as the user opens it: the tree starts reading the disk.
    void showPage() {
        // The folder page widget is the one the constructor appended last, so the last index
        // selects it.
        auto* menu = control<QStackedWidget>("NotebookmainMEnu");
        window->show();
        menu->setCurrentWidget(menu->widget(menu->count() - 1));
    }
    QStringList shownPaths() const { return pages->songs()->pageColumns().column(SongField::Path); }
};

} // namespace

TEST(FolderPage, TreeBrowsesAnyFolderAndShowsOnlyFolders) {
    FolderFixture f;
    ASSERT_NE(f.folderPage, nullptr);
    // Before any choice the selected folder is the home folder.
    EXPECT_EQ(f.folderPage->selectedFolder(), QDir::homePath());
    f.showPage();

    const QString deep = f.folder.file(QStringLiteral("browse/one/two"));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QDir().mkpath(f.folder.file(QStringLiteral("browse/three"))));
    ASSERT_TRUE(test::writeWav(f.folder.file(QStringLiteral("browse/song.wav"))));

    // Only an existing folder is accepted; a file or a missing path returns false and leaves the
    // earlier choice in place.
    EXPECT_TRUE(f.folderPage->selectFolder(deep));
    EXPECT_EQ(f.folderPage->selectedFolder(), deep);
    EXPECT_FALSE(f.folderPage->selectFolder(f.folder.file(QStringLiteral("browse/song.wav"))));
    EXPECT_FALSE(f.folderPage->selectFolder(f.folder.file(QStringLiteral("browse/none"))));
    EXPECT_EQ(f.folderPage->selectedFolder(), deep);

    // The folder's children as the tree lists them once loaded: the two folders, not the file.
    auto* model = qobject_cast<QFileSystemModel*>(f.folderPage->tree()->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex browse = model->index(f.folder.file(QStringLiteral("browse")));
    ASSERT_TRUE(browse.isValid());
    // The file system model loads a folder's children asynchronously, so the test asks for them
    // and then waits for the two rows.
    model->fetchMore(browse);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(browse) == 2; }, 5000));
    QStringList names;
    for (int r = 0; r < model->rowCount(browse); ++r)
        names.append(model->fileName(model->index(r, 0, browse)));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

TEST(FolderPage, AFolderChosenBeforeThePageShowsIsOpenedWhenItShows) {
    // A file handed in at the start chooses its folder; the tree must not read or watch the
    // disk for a page nobody has opened.
    FolderFixture f;
    const QString handed = f.folder.file(QStringLiteral("handed/in"));
    ASSERT_TRUE(QDir().mkpath(handed));
    ASSERT_TRUE(f.folderPage->selectFolder(handed));
    EXPECT_EQ(f.folderPage->selectedFolder(), handed);
    auto* model = qobject_cast<QFileSystemModel*>(f.folderPage->tree()->model());
    ASSERT_NE(model, nullptr);
    // Before the page is shown the tree has no current index, though the chosen folder is already
    // reported.
    EXPECT_FALSE(f.folderPage->tree()->currentIndex().isValid());

    f.showPage();
    // Showing the page lets the tree load the disk and move its current index to the folder chosen
    // earlier.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.folderPage->tree()->currentIndex().isValid(); }, 5000));
    EXPECT_EQ(model->filePath(f.folderPage->tree()->currentIndex()), handed);
    EXPECT_EQ(f.folderPage->selectedFolder(), handed);
}

TEST(FolderPage, ScanShowsTheFolderAndCloseBringsTheLibraryBack) {
    QTemporaryDir outside;
    const QString libraryDir = outside.filePath(QStringLiteral("library"));
    // The library folder is given as a find folder, so its files make up the stored library the
    // scan must leave alone.
    FolderFixture f({libraryDir});
    const QString stored = libraryDir + QStringLiteral("/stored.wav");
    ASSERT_TRUE(test::writeWav(stored));
    f.pages->model().loadFolders();
    f.writeMediaList({test::entryLine(QStringLiteral("Stored"), QStringLiteral("A"),
                                      QStringLiteral("X"), stored)});
    const QString storedVideo = libraryDir + QStringLiteral("/stored.mp4");
    ASSERT_TRUE(test::makeTestClip(storedVideo));
    writeUtf16List(LibraryFile::path(LibraryFile::video()), {storedVideo});
    f.pages->model().loadLibraryLists();
    // Kept to prove that neither scanning nor closing rewrites the stored media list.
    const QByteArray mediaBefore = f.folder.read(QStringLiteral("zunosys/media.list"));

    const QString browsed = f.folder.file(QStringLiteral("elsewhere"));
    // The file in a subfolder checks that the scan goes into subfolders; the clip checks that the
    // browsed folder's video does not join the library's video list.
    for (const char* name : {"one.wav", "sub/two.wav"})
        ASSERT_TRUE(test::writeWav(browsed + u'/' + QString::fromLatin1(name)));
    ASSERT_TRUE(test::makeTestClip(browsed + QStringLiteral("/clip.mp4")));
    f.control("Panel75")->show();

    // Close before any scan changes nothing.
    f.control<QAbstractButton>("SpeedButton27")->click();
    EXPECT_FALSE(f.folderPage->folderScanShown());
    EXPECT_EQ(f.allSongsOpened, 0);

    ASSERT_TRUE(f.folderPage->selectFolder(browsed));
    QSignalSpy built(&f.pages->model(), &LibraryModel::folderPageBuilt);
    // The scan state and the hidden panel are checked right after the click, before the scan's
    // results arrive on folderPageBuilt.
    f.control<QAbstractButton>("Button24")->click();
    EXPECT_TRUE(f.folderPage->folderScanShown());
    EXPECT_FALSE(f.control("Panel75")->isVisibleTo(f.window.get()));
    EXPECT_EQ(f.closedSide, 1);
    EXPECT_EQ(f.control<QLabel>("FolderCaption")->text(), itext(104));
    ASSERT_TRUE(built.wait(20000));

    QStringList shown = f.shownPaths();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{browsed + QStringLiteral("/one.wav"),
                                  browsed + QStringLiteral("/sub/two.wav")}));
    EXPECT_EQ(f.control<QLabel>("Panel1Caption")->text(), itext(104));
    // While the scan shows, the library's stored video is missing from the video list.
    EXPECT_FALSE(f.pages->model().Videolist().contains(storedVideo));
    EXPECT_EQ(f.folder.read(QStringLiteral("zunosys/media.list")), mediaBefore);

    // While the scan shows, the all-songs button and the grids work on it, not on the library.
    f.pages->openAllSongs();
    shown = f.shownPaths();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{browsed + QStringLiteral("/one.wav"),
                                  browsed + QStringLiteral("/sub/two.wav")}));
    f.pages->openGroupGrid(GroupKind::Album);
    EXPECT_FALSE(f.pages->grid()->tiles().contains(QStringLiteral("X")));
    EXPECT_FALSE(f.pages->grid()->tiles().isEmpty());
    f.pages->openGroup(GroupKind::Album, f.pages->grid()->tiles().value(0));
    EXPECT_FALSE(f.shownPaths().contains(stored));
    EXPECT_FALSE(f.shownPaths().isEmpty());

    // Closing during a shown scan calls the openAllSongs hook once and restores the library's
    // songs and videos with the media list still unchanged.
    f.control<QAbstractButton>("SpeedButton27")->click();
    EXPECT_FALSE(f.folderPage->folderScanShown());
    EXPECT_EQ(f.allSongsOpened, 1);
    EXPECT_EQ(f.shownPaths(), QStringList{stored});
    EXPECT_EQ(f.pages->model().Videolist(), QStringList{storedVideo});
    EXPECT_EQ(f.folder.read(QStringLiteral("zunosys/media.list")), mediaBefore);

    // A second close is the close of a page that shows the library: nothing happens.
    f.control<QAbstractButton>("SpeedButton27")->click();
    EXPECT_EQ(f.allSongsOpened, 1);
}

TEST(FolderPage, ClosedWhileTheScanRunsTheLibraryStays) {
    QTemporaryDir outside;
    FolderFixture f({outside.path()});
    const QString stored = outside.filePath(QStringLiteral("stored.wav"));
    ASSERT_TRUE(test::writeWav(stored));
    f.pages->model().loadFolders();
    f.writeMediaList({test::entryLine(QStringLiteral("Stored"), QStringLiteral("A"),
                                      QStringLiteral("X"), stored)});
    const QString browsed = f.folder.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(test::writeWav(browsed + QStringLiteral("/one.wav")));
    ASSERT_TRUE(f.folderPage->selectFolder(browsed));

    QSignalSpy built(&f.pages->model(), &LibraryModel::folderPageBuilt);
    f.folderPage->scan();
    f.folderPage->close();
    // folderPageBuilt may already have been sent before the wait starts, so a count of one is
    // accepted without waiting.
    ASSERT_TRUE(built.count() == 1 || built.wait(20000));
    // Lets any queued work from the finished scan run before the checks, so a late result cannot
    // bring the scan back.
    QApplication::processEvents();
    EXPECT_FALSE(f.folderPage->folderScanShown());
    EXPECT_EQ(f.shownPaths(), QStringList{stored});
}
