// The artist, album and genre grids: tile order, letter case, opening a tile, the grid search.
#include "core/lang/interface_texts.h"
#include "library/library_model.h"
#include "pages/library/group_grid_page.h"
#include "pages_fixture.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>

using namespace korvex;
using korvex::test::entryLine;

TEST(GroupGrid, TilesNewestGroupFirstAndOpeningShowsOnlyThatGroup) {
    QTemporaryDir cacheHome; // tile pictures are cached under the user's cache folder
    // Points the cache at the temporary folder; it is unset at the end so later tests use the
    // usual folder again.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    test::PagesFixture f;
    const QString music = f.folder.file(QStringLiteral("music"));
    QStringList files;
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) {
        files << music + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(test::writeWav(files.last()));
    }
    // The find-folder file is written first because loadFolders reads it.
    f.folder.write(QStringLiteral("zunosys/findfolder.ini"), music.toUtf8());
    f.pages->model().loadFolders();
    // Artist "a" differs from "A" only in case, s1 is listed twice, and the last line points at a
    // file that was never written and has no genre.
    f.writeMediaList({
        entryLine(QStringLiteral("s1"), QStringLiteral("A"), QStringLiteral("X"), files[0], QStringLiteral("Rock")),
        entryLine(QStringLiteral("s2"), QStringLiteral("B"), QStringLiteral("Y"), files[1], QStringLiteral("Jazz")),
        entryLine(QStringLiteral("s3"), QStringLiteral("A"), QStringLiteral("X"), files[2], QStringLiteral("Rock")),
        entryLine(QStringLiteral("s4"), QStringLiteral("a"), QStringLiteral("Z"), files[3], QStringLiteral("Rock")),
        entryLine(QStringLiteral("s1"), QStringLiteral("A"), QStringLiteral("X"), files[0], QStringLiteral("Rock")),
        entryLine(QStringLiteral("gone"), QStringLiteral("C"), QStringLiteral("W"), music + QStringLiteral("/x.wav")),
    });

    f.pages->openGroupGrid(GroupKind::Artist);
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"sort");
    // "a" and "A" are separate tiles because letter case counts, and C, whose file does not exist,
    // gets no tile.
    EXPECT_EQ(f.pages->grid()->tiles(), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("A")}));
    f.pages->openGroupGrid(GroupKind::Genre);
    EXPECT_EQ(f.pages->grid()->tiles(), (QStringList{QStringLiteral("Jazz"), QStringLiteral("Rock")}));

    f.pages->openGroupGrid(GroupKind::Artist);
    QListView* grid = f.pages->grid()->grid();
    // Row 2 is "A" in the tile order above; emitting doubleClicked stands in for a user's double
    // click.
    Q_EMIT grid->doubleClicked(grid->model()->index(2, 0)); // "A"
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"all");
    auto* list = f.control<QTableView>("ListMusicshow");
    ASSERT_EQ(list->model()->rowCount(), 2); // the line listed twice shows once
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"s1");
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), u"s3");
    // The caption is interface text 13 followed by the group's name.
    EXPECT_EQ(f.control<QLabel>("Panel1Caption")->text(), itext(13) + QStringLiteral(" A"));

    // A search inside the group, left again, comes back to the group.
    f.pages->songs()->search(QStringLiteral("s3"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    // Leaving the search restores the group's two songs, not the whole library.
    f.pages->songs()->leaveSearch();
    EXPECT_EQ(list->model()->rowCount(), 2);

    // The artist grid comes back on the tile opened last; its search keeps matching groups.
    f.pages->openGroupGrid(GroupKind::Artist);
    // The grid reopens with row 2, the tile opened last, still current.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // The grid search returns the number of matching tiles: "a" matches both "a" and "A" but not
    // "B", so 2.
    EXPECT_EQ(f.pages->grid()->search(QStringLiteral("a")), 2);
    // The search label shows interface text 235 followed by the query in quotes.
    EXPECT_EQ(f.control<QLabel>("Label119")->text(), itext(235) + QStringLiteral(" \"a\""));
    // The window is shown and events are processed so the grid is laid out before the snapshot.
    f.window->show();
    QApplication::processEvents();
    test::PagesFixture::snapshot(f.window.get(), QStringLiteral("library_pages_grid"));
    f.pages->grid()->leaveSearch();
    // Leaving the grid search brings back all three tiles.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    qunsetenv("XDG_CACHE_HOME");
}
