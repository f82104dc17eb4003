// The song list's menu `menulib` on a real library: add to playlist through the side page,
// queue next, copy files, delete, and which entries a window without a player offers.
#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "menu_fixture.h"
#include "pages/library/add_to_playlist.h"
#include "pages/library/song_menu.h"
#include "playlists/playlist_store.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace korvex;
using korvex::test::MenuFixture;

namespace {

// Reduces rows to their titles, so a whole playlist or queue can be compared in order against one
// string list.
QStringList titles(const QList<PlaylistRow>& rows) {
    QStringList t;
    for (const PlaylistRow& r : rows)
        t.append(r.title);
    return t;
}

// A missing or unreadable file gives an empty array, so comparing it with a real file's bytes
// fails the check instead of stopping the test.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the texts in display order, so a check also covers how the page sorts the names.
QStringList listNames(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

} // namespace

TEST(SongMenu, AddToPlaylistPutsTheSelectedRowsInFrontOfTheChosenPlaylist) {
    MenuFixture f;
    PlaylistStore store;
    ASSERT_EQ(store.create(QStringLiteral("Road")), StoreResult::Ok);
    PlaylistRow old;
    old.title = QStringLiteral("Old");
    old.path = QStringLiteral("/music/old.mp3");
    ASSERT_EQ(store.write(QStringLiteral("Road"), {old}), StoreResult::Ok);
    ASSERT_EQ(store.create(QStringLiteral("Empty")), StoreResult::Ok);

    // Selected out of list order: row 2 is Three and row 0 is One. The playlist must get them as
    // One, Three, which is list order.
    f.select({2, 0});
    f.entry("menulibAddToPlaylist")->trigger();

    // The menu entry switches the side notebook to its addinpl page and opens the side panel
    // exactly once.
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookmainMEnu")), u"addinpl");
    EXPECT_EQ(f.sidePanelOpened, 1);
    auto* box = f.control<QListWidget>("ListBox35");
    // "Road" was created before "Empty" but is listed after it, so the names are shown sorted
    // rather than in the order they were created.
    ASSERT_EQ(listNames(box), (QStringList{QStringLiteral("Empty"), QStringLiteral("Road")}));

    // A click on the second item picks "Road".
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(1)).center());

    const QList<PlaylistRow> rows = store.read(QStringLiteral("Road")).rows;
    // The new rows go in front of the row the playlist already held, not after it.
    EXPECT_EQ(titles(rows), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Old")}));
    EXPECT_EQ(rows[0].path, f.song("a.wav"));
    EXPECT_EQ(rows[0].album, u"Greatest Hits");
    // Only the chosen playlist is written.
    EXPECT_TRUE(store.read(QStringLiteral("Empty")).rows.isEmpty());
    // Choosing a playlist closes the side panel again.
    EXPECT_EQ(f.sidePanelClosed, 1);
    // The lines went once: a second choice adds nothing.
    EXPECT_FALSE(f.pages->addToPlaylistPage()->choose(QStringLiteral("Empty")));
}

TEST(SongMenu, AddToPlaylistPageCreatesNewNamesAndRefusesTakenOnes) {
    MenuFixture f;
    PlaylistStore store;
    ASSERT_EQ(store.create(QStringLiteral("Road")), StoreResult::Ok);
    // Row 1 is "Two"; it waits on the page until a playlist is chosen, as the last check shows.
    f.select({1});
    f.entry("menulibAddToPlaylist")->trigger();
    AddToPlaylistPage* page = f.pages->addToPlaylistPage();
    QStringList messages;
    // Messages are collected instead of shown, so the test can count them.
    page->showMessage = [&messages](const QString& m) { messages.append(m); };
    auto* name = f.control<QLineEdit>("addinplName");
    auto* box = f.control<QListWidget>("ListBox35");

    name->setText(QStringLiteral("Night"));
    // Return in the name field creates the playlist. The list is refreshed in sorted order and the
    // field is emptied, with no message.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(store.pathOf(QStringLiteral("Night"))));
    EXPECT_TRUE(store.read(QStringLiteral("Night")).rows.isEmpty());
    EXPECT_EQ(listNames(box), (QStringList{QStringLiteral("Night"), QStringLiteral("Road")}));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // Names compare without regard to case; the refused name stays to be corrected.
    name->setText(QStringLiteral("road"));
    // The OK button takes the same path as Return in the name field.
    f.control<QPushButton>("addinplOK")->click();
    EXPECT_EQ(messages, QStringList{itext(359)});
    // No playlist was added: the store still holds only the two names.
    EXPECT_EQ(store.names(), (QStringList{QStringLiteral("Night"), QStringLiteral("Road")}));
    EXPECT_EQ(name->text(), u"road");

    // A name that would leave the folder is refused too.
    name->setText(QStringLiteral("../escape"));
    // Returns the store's result directly, so the test can see the refusal reason without going
    // through a button.
    EXPECT_EQ(page->createFromField(), StoreResult::UnsafeName);
    // This refusal also reports, making it the second message.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(store.folder() + QStringLiteral("/../escape.zpl")));
    // The waiting line still goes to the new playlist.
    EXPECT_TRUE(page->choose(QStringLiteral("night")));
    EXPECT_EQ(titles(store.read(QStringLiteral("Night")).rows), QStringList{QStringLiteral("Two")});
}

TEST(SongMenu, QueueNextHandsTheSelectedRowsInListOrder) {
    MenuFixture f;
    // Row 3 is Four and row 1 is Two. The queue hook must get Two before Four.
    f.select({3, 1});
    // Called before the check so that the entry's enabled state reflects the selection just made.
    f.pages->songMenu()->updateEntries();
    ASSERT_TRUE(f.entry("menulibQueueNext")->isEnabled());
    f.entry("menulibQueueNext")->trigger();
    ASSERT_EQ(f.queued.size(), 1);
    EXPECT_EQ(titles(f.queued[0]), (QStringList{QStringLiteral("Two"), QStringLiteral("Four")}));
    EXPECT_EQ(f.queued[0][1].path, f.song("d.wav"));

    // After selecting all, a second queue call hands every row, all five of them.
    f.entry("menulibSelectAll")->trigger();
    f.entry("menulibQueueNext")->trigger();
    EXPECT_EQ(f.queued[1].size(), 5);
}

TEST(SongMenu, EntriesFollowTheSelectionAndTheHooksThere) {
    // Without the optional hooks, queue next, YouTube and web search stay disabled even when a row
    // is selected. Select all is enabled even with nothing selected.
    MenuFixture f(/*allHooks=*/false);
    SongMenu* menu = f.pages->songMenu();
    struct Case {
        const char* entry;
        bool withoutSelection;
        bool withSelection;
    };
    const Case cases[] = {
        {"menulibAddToPlaylist", false, true}, {"menulibSelectAll", true, true},
        {"menulibQueueNext", false, false},    {"menulibCopyFiles", false, true},
        {"menulibEditTags", false, false},     {"menulibArtistInfo", false, false},
        {"menulibLastfm", false, false},       {"menulibYouTube", false, false},
        {"menulibWebSearch", false, false},    {"menulibShowInFolder", false, true},
        {"menulibDelete", false, true},
    };
    // An empty selection first, then one row, updating the entries after each change.
    f.select({});
    menu->updateEntries();
    for (const Case& c : cases)
        EXPECT_EQ(f.entry(c.entry)->isEnabled(), c.withoutSelection) << c.entry;
    f.select({0});
    menu->updateEntries();
    for (const Case& c : cases)
        EXPECT_EQ(f.entry(c.entry)->isEnabled(), c.withSelection) << c.entry;
}

// YouTube and the web search go to the hub's hooks with the first selected row.
TEST(SongMenu, WebEntriesSearchForTheFirstSelectedRow) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    // Two rows are selected, but only the first one, row 1, is searched for.
    f.select({1, 2});
    menu->updateEntries();
    ASSERT_TRUE(f.entry("menulibYouTube")->isEnabled());
    ASSERT_TRUE(f.entry("menulibWebSearch")->isEnabled());
    // value(0) gives an empty row if none comes back, which the next check catches.
    const QString first = f.pages->songs()->rows({1}).value(0).path;
    ASSERT_FALSE(first.isEmpty());
    f.entry("menulibYouTube")->trigger();
    f.entry("menulibWebSearch")->trigger();
    // The fixture's hooks record "youtube PATH" and "web PATH", so both calls can be checked, in
    // trigger order, in one list.
    EXPECT_EQ(f.searched, QStringList({QStringLiteral("youtube ") + first, QStringLiteral("web ") + first}));
}

TEST(SongMenu, CopyFilesCopiesWholeFilesAndKeepsWhatIsThere) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    const QString target = f.folder.file(QStringLiteral("stick"));
    QDir().mkpath(target);
    // A different file of the same name is already there.
    QFile taken(target + QStringLiteral("/b.wav"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    QStringList messages;
    menu->showMessage = [&messages](const QString& m) { messages.append(m); };
    // The folder prompt is replaced, so the copy goes to the test's folder without a dialog.
    menu->chooseFolder = [&target] { return target; };
    // The copy finishes later, so the test waits for copyFinished (up to five seconds) before
    // checking files.
    QSignalSpy finished(menu, &SongMenu::copyFinished);

    f.select({0, 1});
    f.entry("menulibCopyFiles")->trigger();
    ASSERT_TRUE(finished.wait(5000));

    EXPECT_EQ(bytesOf(target + QStringLiteral("/a.wav")), bytesOf(f.song("a.wav")));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/b.wav")), QByteArray("mine"));
    // The clashing copy gets " (1)" before its extension.
    EXPECT_EQ(bytesOf(target + QStringLiteral("/b (1).wav")), bytesOf(f.song("b.wav")));
    // Hidden files are counted too, so a leftover temporary file would raise the count above
    // three.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 3); // nothing half-written left
    EXPECT_TRUE(messages.isEmpty());
}

TEST(SongMenu, CopyFilesReportsEveryFileThatDidNotArrive) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    QStringList messages;
    menu->showMessage = [&messages](const QString& m) { messages.append(m); };
    QSignalSpy finished(menu, &SongMenu::copyFinished);

    // A file where the folder should be: nothing can arrive.
    const QString notAFolder = f.folder.file(QStringLiteral("file.txt"));
    // A plain file stands at the chosen path, so no copy can be placed inside it.
    f.folder.write(QStringLiteral("file.txt"), "x");
    menu->chooseFolder = [&notAFolder] { return notAFolder; };
    f.select({0});
    f.entry("menulibCopyFiles")->trigger();
    ASSERT_TRUE(finished.wait(5000));
    // The signal's first argument is the batch result: source paths that were copied (done) and
    // source paths that were not (failed).
    auto result = finished.takeFirst().at(0).value<FileBatchResult>();
    EXPECT_TRUE(result.done.isEmpty());
    EXPECT_EQ(result.failed, QStringList{f.song("a.wav")});
    ASSERT_EQ(messages.size(), 1);
    // The single message names the file that failed.
    EXPECT_TRUE(messages[0].contains(u"a.wav"));

    // A file gone since the list was drawn fails alone; the others are copied.
    const QString target = f.folder.file(QStringLiteral("out"));
    QDir().mkpath(target);
    menu->chooseFolder = [&target] { return target; };
    // c.wav is removed after the list was built, so its row is still shown and selected.
    QFile::remove(f.song("c.wav"));
    f.select({0, 2});
    f.entry("menulibCopyFiles")->trigger();
    ASSERT_TRUE(finished.wait(5000));
    result = finished.takeFirst().at(0).value<FileBatchResult>();
    EXPECT_EQ(result.done, QStringList{f.song("a.wav")});
    EXPECT_EQ(result.failed, QStringList{f.song("c.wav")});
    // Only the file that was copied is in the target folder.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.wav")});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(u"c.wav"));
    // The message names only the failures, not the file that was copied.
    EXPECT_FALSE(messages[1].contains(u"a.wav"));
}

TEST(SongMenu, DeleteAsksThenRemovesFilesAndRowsButNotTheLibraryLines) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    // The library file is kept as bytes, to show later that deleting does not rewrite it.
    const QByteArray mediaBefore = bytesOf(LibraryFile::path(LibraryFile::media()));
    QStringList questions;
    bool answer = false;
    // The question is recorded and answered with the current value of answer, which is false at
    // first.
    menu->confirm = [&](const QString& q) {
        questions.append(q);
        return answer;
    };

    // Rows 1 and 3 are Two (b.wav) and Four (d.wav).
    f.select({1, 3});
    f.entry("menulibDelete")->trigger();
    EXPECT_EQ(questions, QStringList{itext(189) + u'?'});
    // A refused question deletes nothing, drops no rows and asks playback to release no file.
    EXPECT_TRUE(QFileInfo::exists(f.song("b.wav")));
    EXPECT_EQ(f.list()->model()->rowCount(), 5);
    EXPECT_TRUE(f.releasedFiles.isEmpty());

    answer = true;
    // Owner-read-only permissions do not stop the delete.
    QFile::setPermissions(f.song("d.wav"), QFileDevice::ReadOwner); // read-only files go too
    f.entry("menulibDelete")->trigger();
    EXPECT_FALSE(QFileInfo::exists(f.song("b.wav")));
    EXPECT_FALSE(QFileInfo::exists(f.song("d.wav")));
    // Playback is asked to release each deleted file, in list order.
    EXPECT_EQ(f.releasedFiles, (QStringList{f.song("b.wav"), f.song("d.wav")}));
    EXPECT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Five")}));
    // The library file is unchanged, even though two of its lines now name missing files.
    EXPECT_EQ(bytesOf(LibraryFile::path(LibraryFile::media())), mediaBefore);
    // The rows stay gone when the view is built again.
    f.control<QAbstractButton>("d4")->click();
    // Rebuilding the view drops the two rows because it skips lines whose files are missing.
    EXPECT_EQ(f.list()->model()->rowCount(), 3);
}

TEST(SongMenu, DeleteInsideAGroupKeepsTheGroupAndReportsFilesThatStay) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    menu->confirm = [](const QString&) { return true; };
    QStringList messages;
    menu->showMessage = [&messages](const QString& m) { messages.append(m); };
    // The Queen group shows One, Three, Four, so rows 0 and 2 are a.wav and d.wav.
    f.pages->openGroup(GroupKind::Artist, QStringLiteral("Queen"));
    ASSERT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four")}));

    // A file that cannot be deleted (gone already here) is named in the message.
    f.select({0, 2});
    // d.wav is gone before the delete, so deleting it fails.
    QFile::remove(f.song("d.wav"));
    f.entry("menulibDelete")->trigger();
    EXPECT_FALSE(QFileInfo::exists(f.song("a.wav")));
    // The row of the failed file goes too; only Three is left.
    EXPECT_EQ(f.shownTitles(), QStringList{QStringLiteral("Three")});
    // The group view stays open after its rows are deleted.
    EXPECT_FALSE(f.control("W7Panel1")->isHidden());
    ASSERT_EQ(messages.size(), 1);
    // The message names the file that could not be deleted.
    EXPECT_TRUE(messages[0].contains(u"d.wav"));
}

TEST(SongMenu, DeleteFromASearchResultRemovesTheRowThereAndBehindIt) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    menu->confirm = [](const QString&) { return true; };
    // The count comes back from the search; "abba" matches the artist of Two and Five without
    // regard to case.
    ASSERT_EQ(f.pages->songs()->search(QStringLiteral("abba")), 2); // Two, Five
    f.select({0});
    f.entry("menulibDelete")->trigger();
    EXPECT_FALSE(QFileInfo::exists(f.song("b.wav")));
    // The view stays on the search result, minus the deleted row.
    EXPECT_TRUE(f.pages->songs()->showingSearchResult());
    EXPECT_EQ(f.shownTitles(), QStringList{QStringLiteral("Five")});
    f.pages->songs()->leaveSearch();
    // Leaving the search shows the full list without Two, so the row was removed behind the result
    // as well.
    EXPECT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four"),
                                            QStringLiteral("Five")}));
}

// The artist entries hand the first selected row's artist to the online pages.
TEST(SongMenu, ArtistEntriesHandTheSelectedArtistOn) {
    MenuFixture f;
    SongMenu* menu = f.pages->songMenu();
    QStringList info, site;
    // Installs the two artist callbacks; here they only record the artist they are handed.
    menu->setArtistCommands([&info](const QString& a) { info.append(a); },
                            [&site](const QString& a) { site.append(a); });
    f.select({});
    menu->updateEntries();
    EXPECT_FALSE(f.entry("menulibArtistInfo")->isEnabled());
    EXPECT_FALSE(f.entry("menulibLastfm")->isEnabled());
    f.select({1, 2});
    menu->updateEntries();
    ASSERT_TRUE(f.entry("menulibArtistInfo")->isEnabled());
    ASSERT_TRUE(f.entry("menulibLastfm")->isEnabled());
    // Column 1 of row 1 holds the artist of Two, which is Abba; row 2's artist is not the one
    // handed on.
    const QString artist = f.list()->model()->index(1, 1).data().toString();
    ASSERT_FALSE(artist.isEmpty());
    f.entry("menulibArtistInfo")->trigger();
    f.entry("menulibLastfm")->trigger();
    EXPECT_EQ(info, QStringList{artist});
    EXPECT_EQ(site, QStringList{artist});
}
