// The library settings page and the notice panel against the real main window: folders added,
// removed and cleared, a scan of generated files filling the song list, the options written to
// their settings lines.
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "pages/library/library_settings_page.h"
#include "pages_fixture.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace korvex;

TEST(LibrarySettings, OptionsWriteTheirSettingsLines) {
    test::PagesFixture f;
    ProgramSettings& s = f.settings;
    // Each check box is paired with the settings line it writes.
    const std::pair<const char*, int> boxes[] = {{"CheckBox9", Setting::CollectNewMusic},
                                                 {"CheckBox10", Setting::LimitNewMusic},
                                                 {"CheckBox12", Setting::CheckMusicAtStart},
                                                 {"CheckBox11", Setting::HideLibraryUpdate},
                                                 {"CheckBox18", Setting::ImportM3uOnScan}};
    // Checking and then clearing each box must write "1" and then "0" to its line at once, with no
    // separate save step.
    for (auto [name, line] : boxes) {
        auto* box = f.control<QCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        // Enabled first, because a disabled box may start that way; CheckBox11 depends on
        // CheckBox12, as checked below.
        box->setEnabled(true);
        box->setChecked(true);
        EXPECT_EQ(s.parmetr.value(line), u"1") << name;
        box->setChecked(false);
        EXPECT_EQ(s.parmetr.value(line), u"0") << name;
    }

    // The update-button option only means something while the start check is on.
    auto* check = f.control<QCheckBox>("CheckBox12");
    // The loop left the box cleared, and Qt emits toggled only on a change, so it is checked first
    // to make the clearing below a real change.
    check->setChecked(true);
    check->setChecked(false);
    EXPECT_FALSE(f.control<QCheckBox>("CheckBox11")->isEnabled());
    check->setChecked(true);
    EXPECT_TRUE(f.control<QCheckBox>("CheckBox11")->isEnabled());

    auto* size = f.control<QLineEdit>("Edit17");
    // A typed 25 is kept; 0 and an empty box both become 1, written to the line and put back into
    // the box.
    const std::pair<const char*, const char*> sizes[] = {{"25", "25"}, {"0", "1"}, {"", "1"}};
    for (auto [typed, stored] : sizes) {
        size->setText(QString::fromLatin1(typed));
        // setText does not emit editingFinished, so the signal is sent by hand as if the user left
        // the field.
        Q_EMIT size->editingFinished();
        EXPECT_EQ(s.parmetr.value(Setting::NewMusicLimit), QString::fromLatin1(stored)) << typed;
        EXPECT_EQ(size->text(), QString::fromLatin1(stored));
    }

    // The page starts from the stored lines.
    s.parmetr.setFlag(Setting::CollectNewMusic, true);
    s.parmetr.setValue(Setting::NewMusicLimit, QStringLiteral("40"));
    f.pages->settingsPage()->loadOptions();
    EXPECT_TRUE(f.control<QCheckBox>("CheckBox9")->isChecked());
    EXPECT_EQ(size->text(), u"40");
}

TEST(LibrarySettings, AddedFoldersAreScannedIntoTheSongList) {
    test::PagesFixture f;
    const QString musicA = f.folder.file(QStringLiteral("musicA"));
    const QString musicB = f.folder.file(QStringLiteral("musicB"));
    for (const char* name : {"one.wav", "two.wav", "sub/three.wav"})
        ASSERT_TRUE(test::writeWav(musicA + u'/' + QString::fromLatin1(name)));
    ASSERT_TRUE(test::writeWav(musicB + QStringLiteral("/four.wav")));
    // Sound data under a .txt name; it stays out of the library, as the count of four songs below
    // shows.
    test::writeWav(musicB + QStringLiteral("/notes.txt")); // not a media file

    // The chooser answers in order, one answer per click; the empty string in the middle plays a
    // cancelled dialog.
    QStringList answers{musicA, QString(), musicB};
    // The chooser is replaced so no folder dialog opens during the test.
    f.pages->settingsPage()->setFolderChooser([&answers] { return answers.takeFirst(); });
    auto* add = f.control<QAbstractButton>("Button1");
    add->click();
    add->click(); // the chooser was cancelled
    add->click();
    auto* folders = f.control<QListWidget>("ListBox1");
    // Two folders, not three: the cancelled answer added nothing.
    ASSERT_EQ(folders->count(), 2);
    EXPECT_EQ(folders->item(0)->text(), musicA);
    // Added folders are also written to the find-folder file, in the order they were added.
    EXPECT_EQ(readDetectedList(LibraryFile::path(LibraryFile::findFolder())),
              (QStringList{musicA, musicB}));

    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // The spy exists before the click so a quick libraryBuilt signal cannot be missed.
    QSignalSpy built(&f.pages->model(), &LibraryModel::libraryBuilt);
    f.control<QAbstractButton>("Button4")->click();
    // The progress bar shows while the scan runs and hides once the library is built, waiting up
    // to 20 seconds.
    EXPECT_FALSE(f.control<QProgressBar>("ProgressBarScan")->isHidden());
    ASSERT_TRUE(built.wait(20000));
    EXPECT_TRUE(f.control<QProgressBar>("ProgressBarScan")->isHidden());
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"all");
    auto* list = f.control<QTableView>("ListMusicshow");
    // Four songs: three from musicA, including the one in its subfolder, and one from musicB.
    ASSERT_EQ(list->model()->rowCount(), 4);
    QStringList paths;
    for (int r = 0; r < 4; ++r)
        paths << list->model()->index(r, 5).data().toString();
    EXPECT_TRUE(paths.contains(musicA + QStringLiteral("/sub/three.wav")));
    EXPECT_TRUE(paths.contains(musicB + QStringLiteral("/four.wav")));
    // The media list file on disk holds the same four songs.
    EXPECT_EQ(readUtf16List(LibraryFile::path(LibraryFile::media())).size(), 4);

    // The library settings page, as the side panel shows it.
    f.pages->openLibrarySettings();
    QApplication::processEvents();
    QWidget* parlib =
        notebookPage(f.window.get(), QStringLiteral("NotebookPAR"), QStringLiteral("parlib"));
    test::PagesFixture::snapshot(parlib, QStringLiteral("library_pages_settings"));

    // Button2 removes the selected folder, so row 0 is selected first; the settings' folder list
    // follows at once.
    folders->setCurrentRow(0);
    f.control<QAbstractButton>("Button2")->click();
    ASSERT_EQ(folders->count(), 1);
    EXPECT_EQ(folders->item(0)->text(), musicB);
    EXPECT_EQ(f.settings.findFolders, QStringList{musicB});

    // Button3 clears everything: the folder list, the find-folder file, the media file and the
    // song list, and the library page turns to "nofile".
    f.control<QAbstractButton>("Button3")->click();
    EXPECT_EQ(folders->count(), 0);
    EXPECT_TRUE(readDetectedList(LibraryFile::path(LibraryFile::findFolder())).isEmpty());
    EXPECT_TRUE(readUtf16List(LibraryFile::path(LibraryFile::media())).isEmpty());
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookLIB")), u"nofile");
}

TEST(NoticePanel, NoFoldersOpensTheSettingsPageAndNewFilesAreAdopted) {
    test::PagesFixture f;
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // No library folders: the frame shows the notice at start.
    f.showNoFoldersNotice();
    auto* panel = f.control("Panel75");
    ASSERT_FALSE(panel->isHidden());
    // The empty-library prompt's link opens the folder settings and leaves the notice up.
    QTest::mouseClick(f.control("Label197"), Qt::LeftButton);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookPAR")), u"parlib");
    // sidePanelOpened counts each time the side panel is opened; the link opened it once.
    EXPECT_EQ(f.sidePanelOpened, 1);
    // The settings notebook is switched away first, so the check below shows that Button37 itself
    // brings back parlib.
    selectNotebookPage(f.window.get(), QStringLiteral("NotebookPAR"), QStringLiteral("play"));
    // Label88 carries interface text 207 while the notice stands for a library with no folders.
    EXPECT_EQ(f.control<QLabel>("Label88")->text(), itext(207));
    // Button37 hides the notice, opens parlib and the "op" menu page, and opens the side panel a
    // second time.
    f.control<QAbstractButton>("Button37")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookPAR")), u"parlib");
    EXPECT_EQ(activeNotebookPage(f.window.get(), QStringLiteral("NotebookmainMEnu")), u"op");
    EXPECT_EQ(f.sidePanelOpened, 2);

    // A new file in a watched folder: the notice with its other role; the button adopts it.
    const QString music = f.folder.file(QStringLiteral("music"));
    ASSERT_TRUE(test::writeWav(music + QStringLiteral("/new.wav")));
    ASSERT_TRUE(f.pages->model().addFolder(music));
    f.pages->model().rescanWatchedFolder(music);
    // The rescan finishes later, so the loop polls every 20 ms for up to 20 seconds and stops as
    // soon as the notice shows.
    for (int waited = 0; panel->isHidden() && waited < 20000; waited += 20)
        QTest::qWait(20);
    ASSERT_FALSE(panel->isHidden());
    // In this role the notice shows interface texts 205 and 206 instead of 207.
    EXPECT_EQ(f.control<QLabel>("Label88")->text(), itext(205));
    EXPECT_EQ(f.control<QAbstractButton>("Button37")->text(), itext(206));
    // Spy set before the click so the rebuild signal cannot be missed.
    QSignalSpy built(&f.pages->model(), &LibraryModel::libraryBuilt);
    f.control<QAbstractButton>("Button37")->click();
    EXPECT_TRUE(panel->isHidden());
    ASSERT_TRUE(built.wait(20000));
    auto* list = f.control<QTableView>("ListMusicshow");
    // The adopted file is the only song in the list.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 5).data().toString(), music + QStringLiteral("/new.wav"));
}
