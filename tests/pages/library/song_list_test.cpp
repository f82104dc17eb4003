// The all-songs page against the real main window: the virtual song list over "media.list",
// its columns and colours, the search and its result header, and playing from the list.
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "library/library_model.h"
#include "pages/library/song_table_model.h"
#include "pages_fixture.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QThreadPool>

using namespace korvex;
using korvex::test::entryLine;

namespace {

// Three silent WAV files in a music folder and no media list; each test writes its own list.
struct SongsFixture : test::PagesFixture {
    QString music;
    // The folder list starts empty; the body fills it once the files exist.
    SongsFixture() : PagesFixture(QStringList{}) {
        music = folder.file(QStringLiteral("music"));
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            test::writeWav(music + u'/' + QString::fromLatin1(name));
        // The library needs a folder for the page to show songs rather than the empty prompt.
        folder.write(QStringLiteral("zunosys/findfolder.ini"), music.toUtf8());
        // The pages were installed with the empty folder list, so the model must read the file
        // again.
        pages->model().loadFolders();
    }
    QString song(const char* name) const { return music + u'/' + QString::fromLatin1(name); }
    QTableView* list() const { return control<QTableView>("ListMusicshow"); }
    // The display text of a cell, as the view would draw it.
    QString cell(int row, int column) const {
        return list()->model()->index(row, column).data().toString();
    }
};

} // namespace

TEST(SongList, ShowsEveryExistingLineOfMediaListInFileOrder) {
    SongsFixture f;
    // Four lines: one names a missing file and one repeats the first line.
    f.writeMediaList({
        entryLine(QStringLiteral("Yesterday"), QStringLiteral("Beatles"), QStringLiteral("Help"), f.song("a.wav")),
        entryLine(QStringLiteral("Gone"), QStringLiteral("Nobody"), QStringLiteral("Lost"), f.song("missing.wav")),
        entryLine(QStringLiteral("Hey"), QStringLiteral("Pixies"), QStringLiteral("Doolittle"), f.song("b.wav")),
        entryLine(QStringLiteral("Yesterday"), QStringLiteral("Beatles"), QStringLiteral("Help"), f.song("a.wav")),
    });
    f.control<QAbstractButton>("d4")->click();

    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"all");
    QTableView* list = f.list();
    // The missing file's line gives no row, while the repeated line gives a second "Yesterday"
    // row.
    ASSERT_EQ(list->model()->rowCount(), 3); // the missing file is skipped, the repeated line kept
    EXPECT_EQ(f.cell(0, SongColumn::Title), u"Yesterday");
    EXPECT_EQ(f.cell(1, SongColumn::Artist), u"Pixies");
    EXPECT_EQ(f.cell(1, SongColumn::Album), u"Doolittle");
    EXPECT_EQ(f.cell(1, SongColumn::Genre), u"Rock");
    EXPECT_EQ(f.cell(1, SongColumn::Year), u"1999");
    EXPECT_EQ(f.cell(1, SongColumn::Path), f.song("b.wav"));
    // The stored "3:5" is shown with a two-digit seconds field.
    EXPECT_EQ(f.cell(1, SongColumn::Duration), u"3:05"); // stored as "3:5"
    EXPECT_EQ(f.cell(2, SongColumn::Title), u"Yesterday");
    // The caption shows the same interface text as the all-songs button.
    EXPECT_EQ(f.control<QLabel>("Panel1Caption")->text(), itext(17));

    // Column titles from the interface texts, widths of the page, the duration on the right.
    QAbstractItemModel* m = list->model();
    // Pairs of column and interface text number; column 5 has no title checked.
    const std::pair<int, int> titles[] = {{0, 12}, {1, 13}, {2, 14}, {3, 15}, {4, 16}, {6, 385}};
    for (auto [column, text] : titles)
        EXPECT_EQ(m->headerData(column, Qt::Horizontal).toString(), itext(text)) << column;
    // The path column is kept at most one pixel wide, although the model still holds the path.
    EXPECT_LE(list->horizontalHeader()->sectionSize(SongColumn::Path), 1);
    EXPECT_EQ(list->horizontalHeader()->sectionSize(SongColumn::Title), 183);
    // Only the right-alignment bit is compared, so any vertical alignment flag may be set as well.
    EXPECT_EQ(m->index(0, SongColumn::Duration).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    // Headers that cannot be clicked keep the rows in file order.
    EXPECT_FALSE(list->horizontalHeader()->sectionsClickable());
}

// The start reads the list ahead of opening the page; a list written after that read began is
// read again when the page opens, never shown as it was.
TEST(SongList, PreloadedListIsUsedOnlyWhileTheFileIsUnchanged) {
    SongsFixture f;
    f.writeMediaList({entryLine(QStringLiteral("One"), QStringLiteral("A"), QStringLiteral("X"), f.song("a.wav"))});
    // A preload followed by an open on an unchanged file shows the preloaded list.
    f.pages->preloadAllSongs();
    f.pages->openAllSongs();
    ASSERT_EQ(f.list()->model()->rowCount(), 1);
    EXPECT_EQ(f.cell(0, SongColumn::Title), u"One");

    f.pages->preloadAllSongs();
    // The preload runs on the global thread pool; waiting for the pool makes sure it has finished
    // before the file is rewritten.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000)); // the read is done
    f.writeMediaList({entryLine(QStringLiteral("Two"), QStringLiteral("B"), QStringLiteral("Y"), f.song("b.wav")),
                      entryLine(QStringLiteral("Three"), QStringLiteral("C"), QStringLiteral("Z"), f.song("c.wav"))});
    f.pages->openAllSongs();
    // The file changed after the preload read it, so opening the page reads it again: 2 rows, not
    // the single preloaded one.
    ASSERT_EQ(f.list()->model()->rowCount(), 2);
    EXPECT_EQ(f.cell(1, SongColumn::Title), u"Three");
}

TEST(SongList, RowColoursFollowSetting31) {
    SongsFixture f;
    f.writeMediaList({entryLine(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y"), f.song("a.wav")),
                      entryLine(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("y"), f.song("b.wav"))});
    // With striped rows off, the model gives no background colour at all.
    f.settings.parmetr.setFlag(Setting::StripedRows, false);
    f.pages->openAllSongs();
    QAbstractItemModel* m = f.list()->model();
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());

    f.settings.parmetr.setFlag(Setting::StripedRows, true);
    // Opened again so the list picks up the changed setting; even and odd rows then get two
    // different valid colours.
    f.pages->openAllSongs();
    const QColor even = m->index(0, 0).data(Qt::BackgroundRole).value<QColor>();
    const QColor odd = m->index(1, 0).data(Qt::BackgroundRole).value<QColor>();
    EXPECT_TRUE(even.isValid());
    EXPECT_TRUE(odd.isValid());
    EXPECT_NE(even, odd);
}

TEST(SongList, HundredThousandLinesAreRowsWithoutTagReads) {
    SongsFixture f;
    QStringList lines;
    lines.reserve(100000);
    const QString paths[] = {f.song("a.wav"), f.song("b.wav"), f.song("c.wav")};
    // Only three real files are used; line i points to paths[i % 3], so each of the 100000 lines
    // names an existing file.
    for (int i = 0; i < 100000; ++i)
        lines << entryLine(QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(i % 500),
                           QStringLiteral("Album"), paths[i % 3]);
    f.writeMediaList(lines);
    f.pages->openAllSongs();
    ASSERT_EQ(f.list()->model()->rowCount(), 100000);
    EXPECT_EQ(f.cell(99999, SongColumn::Title), u"Song 99999");
    EXPECT_EQ(f.cell(99999, SongColumn::Artist), u"Artist 499");
    // "?" takes the digit of "Song 99990".."99999" or the space after "Song 9999".
    EXPECT_EQ(f.pages->songs()->search(QStringLiteral("song 9999?")), 11);
}

TEST(SongList, SearchShowsResultHeaderAndLeavingReturnsToAllSongs) {
    SongsFixture f;
    f.writeMediaList({
        entryLine(QStringLiteral("Yesterday"), QStringLiteral("Beatles"), QStringLiteral("Help"), f.song("a.wav")),
        entryLine(QStringLiteral("Hey [Live"), QStringLiteral("Pixies"), QStringLiteral("Doolittle"), f.song("b.wav")),
        entryLine(QString(), QStringLiteral(""), QStringLiteral("Beatles Covers"), f.song("c.wav")),
    });
    f.control<QAbstractButton>("d4")->click();
    // The result header is not built by the fixture, so the pages must have added it.
    QWidget* header = f.control("Panel124");
    ASSERT_NE(header, nullptr);

    // The header's search field and button, as a user types.
    f.control<QLineEdit>("Edit13")->setText(QStringLiteral("beat?es"));
    // "?" stands for any one character and case is ignored, so "beat?es" matches the artist
    // Beatles of row 0 and the album "Beatles Covers" of row 2.
    f.control<QAbstractButton>("SpeedButton24")->click();
    ASSERT_EQ(f.list()->model()->rowCount(), 2);
    EXPECT_FALSE(header->isHidden());
    // The label shows interface text 235, two spaces, then the query as typed.
    EXPECT_EQ(f.control<QLabel>("Label149")->text(), itext(235) + QStringLiteral("  beat?es"));
    EXPECT_EQ(f.cell(1, SongColumn::Title), u"c.wav"); // no title: the file name
    // An empty artist is shown as interface text 11.
    EXPECT_EQ(f.cell(1, SongColumn::Artist), itext(11));
    test::PagesFixture::snapshot(f.window.get(), QStringLiteral("library_pages_search"));

    // Double click on a result row plays the result rows.
    f.pages->songs()->playRow(1);
    // Only the two result rows are played, and the index 1 counts within the result.
    ASSERT_EQ(f.playedRows.size(), 2);
    EXPECT_EQ(f.playedIndex, 1);
    EXPECT_EQ(f.playedRows[1].path, f.song("c.wav"));

    f.control<QAbstractButton>("SpeedButton24")->click(); // same search again: same result
    EXPECT_EQ(f.list()->model()->rowCount(), 2);
    // "[" is matched as a plain character, not as the start of a pattern class.
    EXPECT_EQ(f.pages->songs()->search(QStringLiteral("[live")), 1);
    EXPECT_EQ(f.cell(0, SongColumn::Artist), u"Pixies");
    EXPECT_EQ(f.pages->songs()->search(QStringLiteral("zzz")), 0);
    // A search that finds nothing shows an empty list rather than the full one.
    EXPECT_EQ(f.list()->model()->rowCount(), 0);

    // Button41 leaves the search: its header is hidden and all three rows come back.
    f.control<QAbstractButton>("Button41")->click();
    EXPECT_TRUE(header->isHidden());
    EXPECT_EQ(f.list()->model()->rowCount(), 3);

    // An empty search changes nothing.
    f.control<QLineEdit>("Edit13")->clear();
    // With an empty field the button neither searches nor shows the result header.
    f.control<QAbstractButton>("SpeedButton24")->click();
    EXPECT_TRUE(header->isHidden());
    EXPECT_EQ(f.list()->model()->rowCount(), 3);
}

TEST(SongList, DoubleClickPlaysTheShownRowsAndIsRemembered) {
    SongsFixture f;
    f.writeMediaList({entryLine(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y"), f.song("a.wav")),
                      entryLine(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("y"), f.song("b.wav")),
                      entryLine(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("y"), f.song("c.wav"))});
    // The window must be shown and exposed for the mouse events to reach the list's viewport.
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.pages->openAllSongs();
    QTableView* list = f.list();
    const QRect cell = list->visualRect(list->model()->index(2, 0));
    ASSERT_TRUE(cell.isValid());
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // A single click selects row 2 first; the double click then plays all three shown rows from
    // index 2.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(f.playedRows.size(), 3);
    EXPECT_EQ(f.playedIndex, 2);
    EXPECT_EQ(f.playedRows[2].title, u"C");
    EXPECT_EQ(f.playedRows[0].path, f.song("a.wav"));
    // The played row is remembered by the song page.
    EXPECT_EQ(f.pages->songs()->rememberedRow(), 2);

    // Opened again, the view comes back on the remembered row.
    f.pages->openAllSongs();
    // Opening the page again makes the remembered row current.
    EXPECT_EQ(list->currentIndex().row(), 2);
    test::PagesFixture::snapshot(f.window.get(), QStringLiteral("library_pages_songs"));
}

TEST(LibraryPages, AWindowWithoutTheFramePartsGetsNoPagesAndStaysUsable) {
    test::TempProgramFolder folder;
    loadCurrentInterfaceTexts();
    ProgramSettings settings;
    settings.loadCore();
    settings.loadRest();
    QMainWindow window;
    test::RecordingNavigator navigator;
    // An empty frame gives none of the parts the pages attach to, yet a LibraryPages object still
    // comes back.
    LibraryPages* pages = installLibraryPages(&window, LibraryFrame{}, settings, nullptr, navigator,
                                              LibraryPageHooks{});
    ASSERT_NE(pages, nullptr);
    // No page is created, so each page accessor gives null.
    EXPECT_EQ(pages->songs(), nullptr);
    EXPECT_EQ(pages->grid(), nullptr);
    EXPECT_EQ(pages->settingsPage(), nullptr);
    EXPECT_EQ(pages->addToPlaylistPage(), nullptr);
    // Every command a window could issue leaves such a window as it is.
    pages->openAllSongs();
    pages->openGroupGrid(GroupKind::Album);
    pages->openAlbumLink(QStringLiteral("Some|Album"));
    pages->openAddToPlaylist({PlaylistRow{}});
    pages->noticeButtonClicked();
    pages->openLibrarySettings();
    // Search and going back from a group report false, since there is nothing to do.
    EXPECT_FALSE(pages->search(QStringLiteral("x")));
    EXPECT_FALSE(pages->backFromGroup());
    // Saving column layouts reports success, as there are no columns to save.
    EXPECT_TRUE(pages->saveColumnLayouts());
}

// A file whose tags were edited: its rows change in place, in the list and in its search.
TEST(SongList, AnEditedEntryChangesItsRowsInPlace) {
    SongsFixture f;
    f.writeMediaList({
        entryLine(QStringLiteral("Old"), QStringLiteral("Someone"), QStringLiteral("Album"), f.song("a.wav")),
        entryLine(QStringLiteral("Other"), QStringLiteral("Nobody"), QStringLiteral("Album"), f.song("b.wav")),
        entryLine(QStringLiteral("Old"), QStringLiteral("Someone"), QStringLiteral("Album"), f.song("a.wav")),
    });
    f.control<QAbstractButton>("d4")->click();
    ASSERT_EQ(f.list()->model()->rowCount(), 3);
    // The model's signal carries the file path and its new entry line. Every row with that path is
    // updated in place and other rows keep their text.
    Q_EMIT f.pages->model().entryChanged(
        f.song("a.wav"),
        entryLine(QStringLiteral("Renamed"), QStringLiteral("Artist"), QStringLiteral("Album"), f.song("a.wav")));
    EXPECT_EQ(f.cell(0, SongColumn::Title), u"Renamed");
    EXPECT_EQ(f.cell(0, SongColumn::Artist), u"Artist");
    EXPECT_EQ(f.cell(1, SongColumn::Title), u"Other");
    EXPECT_EQ(f.cell(2, SongColumn::Title), u"Renamed");
    // The search sees the new text in both a.wav rows, and the old title no longer matches.
    EXPECT_EQ(f.pages->songs()->search(QStringLiteral("renamed")), 2);
    EXPECT_EQ(f.pages->songs()->search(QStringLiteral("old")), 0);
}
