// The load-time table applied to a small window whose controls carry the main window's names.
#include "ui/apply_texts.h"

#include "core/text_file.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Headers of a list view, whichever kind of view it is.
QString columnTitle(QWidget* root, const char* name, int column) {
    // Reads the header through the view's model, so it works the same for a QTreeWidget and for a
    // QTreeView with its own model; the named view is expected to exist.
    auto* view = root->findChild<QAbstractItemView*>(QLatin1String(name));
    return view->model()->headerData(column, Qt::Horizontal).toString();
}

// The control gets the name the text table uses; the parent owns it and deletes it along with
// itself.
template <typename T> T* add(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Gives the tree as many header columns as the tests then read back.
QTreeWidget* addTree(QWidget* parent, const char* name, int columns) {
    auto* tree = add<QTreeWidget>(parent, name);
    tree->setColumnCount(columns);
    return tree;
}

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs after every member is built, so the TempProgramFolder is already in place
        // when the rus table is read.
        ASSERT_TRUE(rus.load(QStringLiteral("rus")));
        addTree(&root, "ListMusicshow", 7);
        addTree(&root, "playlistview", 7);
        add<QToolButton>(&root, "d1");
        // A virtual list backed by its own model, as the chart list is.
        auto* top = add<QTreeView>(&root, "ListViewtop");
        // Eight columns and no rows: only the header data is checked.
        top->setModel(new QStandardItemModel(0, 8, top));
        addTree(&root, "ListViewtoppl", 8);
        addTree(&root, "ListViewnowplay", 3);
        addTree(&root, "ListViewVK", 8);
        auto* menu = add<QMenu>(&root, "MenuRadiolist");
        add<QAction>(menu, "N50");
        add<QAction>(menu, "s14");
        add<QPushButton>(&root, "SpeedButton3");
        add<QPushButton>(&root, "Button12"); // the table spells it "button12"
        add<QLabel>(&root, "Label1");
        add<QPushButton>(&root, "SpeedButton18");
        add<QPushButton>(&root, "SpeedButton22");
        add<QAction>(&root, "f4");
        add<QAction>(&root, "a4");
        add<QAction>(&root, "a6");
        // Label197 is expected to end up with this caption, a copy of another control's current
        // text.
        add<QPushButton>(&root, "Button37")->setText(QStringLiteral("Notice button"));
        add<QLabel>(&root, "Label197");
    }

    InterfaceTexts rus;
    test::TempProgramFolder folder;
    QWidget root;
};

TEST_F(TextTableTest, ArtistTextTitlesBothSongListsAndTheArtistButton) {
    applyInterfaceTexts(&root, rus);
    const QString artist = rus.text(13);
    EXPECT_EQ(artist, QStringLiteral("Исполнитель"));
    // One text index feeds several controls: column 1 of both song lists and the d1 button.
    EXPECT_EQ(columnTitle(&root, "ListMusicshow", 1), artist);
    EXPECT_EQ(columnTitle(&root, "playlistview", 1), artist);
    EXPECT_EQ(root.findChild<QToolButton*>(QStringLiteral("d1"))->text(), artist);
    EXPECT_EQ(columnTitle(&root, "ListMusicshow", 0), rus.text(12));
    EXPECT_EQ(columnTitle(&root, "ListMusicshow", 6), rus.text(385));
    // The open playlist shares the song list's columns: 5 is the hidden path, 6 the time.
    EXPECT_EQ(columnTitle(&root, "playlistview", 6), rus.text(266));
    EXPECT_NE(columnTitle(&root, "playlistview", 5), rus.text(266));
}

TEST_F(TextTableTest, Text166TitlesTheChartNowPlayingAndVkColumns) {
    applyInterfaceTexts(&root, rus);
    const QString t166 = rus.text(166);
    // The model-backed QTreeView and the QTreeWidget must come out the same: text 165 in column 0,
    // 166 in columns 1 to 6, and 385 in column 7.
    for (const char* list : {"ListViewtop", "ListViewtoppl"}) {
        EXPECT_EQ(columnTitle(&root, list, 0), rus.text(165)) << list;
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(columnTitle(&root, list, c), t166) << list << " column " << c;
        EXPECT_EQ(columnTitle(&root, list, 7), rus.text(385)) << list;
    }
    EXPECT_EQ(columnTitle(&root, "ListViewnowplay", 1), t166);
    EXPECT_EQ(columnTitle(&root, "ListViewnowplay", 2), rus.text(385));
    EXPECT_EQ(columnTitle(&root, "ListViewVK", 0), rus.text(165));
    EXPECT_EQ(columnTitle(&root, "ListViewVK", 1), t166);
    // Only column 1 of the VK list takes text 166.
    EXPECT_NE(columnTitle(&root, "ListViewVK", 2), t166);
}

TEST_F(TextTableTest, DirectoryMenuItemsJoinTwoTexts) {
    applyInterfaceTexts(&root, rus);
    // The menu item's text is two table entries joined by a single space.
    EXPECT_EQ(root.findChild<QAction*>(QStringLiteral("N50"))->text(),
              rus.text(215) + u' ' + rus.text(216));
    EXPECT_EQ(root.findChild<QAction*>(QStringLiteral("s14"))->text(),
              rus.text(215) + u' ' + rus.text(217));
    EXPECT_EQ(root.findChild<QAction*>(QStringLiteral("N50"))->text(),
              QStringLiteral("Каталог SHOUTcast"));
}

TEST_F(TextTableTest, CaptionsHintsAndCopiedCaptions) {
    applyInterfaceTexts(&root, rus);
    auto* effects = root.findChild<QPushButton*>(QStringLiteral("SpeedButton3"));
    // SpeedButton3 gets text 8 as both its caption and its hint.
    EXPECT_EQ(effects->text(), rus.text(8));
    EXPECT_EQ(effects->toolTip(), rus.text(8));
    // Only the hint is assigned to this one; the name matches without regard to case.
    auto* closeSearch = root.findChild<QPushButton*>(QStringLiteral("Button12"));
    EXPECT_EQ(closeSearch->toolTip(), rus.text(31));
    EXPECT_TRUE(closeSearch->text().isEmpty());
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("Label1"))->text(), rus.text(1));
    // Back buttons copy SpeedButton18; a6 copies a4, which copied f4 just before.
    EXPECT_EQ(root.findChild<QPushButton*>(QStringLiteral("SpeedButton22"))->text(), rus.text(50));
    EXPECT_EQ(root.findChild<QAction*>(QStringLiteral("a6"))->text(), rus.text(130));
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("Label197"))->text(),
              QStringLiteral("Notice button"));
}

TEST_F(TextTableTest, DropDownIsRefilledAndKeepsItsChoiceWithoutSignalling) {
    auto* look = add<QComboBox>(&root, "ComboBox2");
    look->addItems({QStringLiteral("old dark"), QStringLiteral("old light")});
    look->setCurrentIndex(1);
    // The spy is connected before any apply, so an index change during either refill would be
    // counted.
    QSignalSpy changed(look, &QComboBox::currentIndexChanged);

    applyInterfaceTexts(&root, rus);
    ASSERT_EQ(look->count(), 2);
    EXPECT_EQ(look->itemText(0), rus.text(316));
    EXPECT_EQ(look->itemText(1), rus.text(317));
    // The choice is kept by position after the items are replaced.
    EXPECT_EQ(look->currentIndex(), 1);
    applyInterfaceTexts(&root, rus); // a reload does not add the entries twice
    EXPECT_EQ(look->count(), 2);
    // Neither apply emitted currentIndexChanged, although the items were rewritten twice.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TextTableTest, ControlsOfAnotherWindowAndMissingControlsAreLeftAlone) {
    // A separate window parented to the main one (the lyrics window has its own Label1).
    auto* other = new QWidget(&root, Qt::Window);
    auto* foreign = add<QLabel>(other, "Label1");
    foreign->setText(QStringLiteral("lyrics heading"));
    // A list with fewer columns than the table names keeps its column count.
    addTree(&root, "listshowradio", 1);

    // Only a positive result is required; the exact count is not checked.
    const int applied = applyInterfaceTexts(&root, rus);
    EXPECT_GT(applied, 0);
    EXPECT_EQ(foreign->text(), QStringLiteral("lyrics heading"));
    auto* radio = root.findChild<QTreeWidget*>(QStringLiteral("listshowradio"));
    // The table sets only the first header text and adds no columns to reach the others.
    EXPECT_EQ(radio->columnCount(), 1);
    EXPECT_EQ(radio->headerItem()->text(0), rus.text(46));
}

TEST_F(TextTableTest, ReloadReadsTheFileAgain) {
    // lang.par names the current language, which loadCurrentInterfaceTexts reads.
    folder.write(QStringLiteral("lang.par"), "rus\r\n");
    ASSERT_TRUE(loadCurrentInterfaceTexts());
    // With no table argument, the table loaded as current is used.
    applyInterfaceTexts(&root);
    EXPECT_EQ(columnTitle(&root, "ListMusicshow", 1), rus.text(13));

    QStringList lines = readLines(folder.file(QStringLiteral("lang/rus/main.lands")));
    // Line index 13 of main.lands holds text 13, so editing it changes the artist title.
    lines[13] = QStringLiteral("Артист");
    ASSERT_TRUE(writeTextFile(folder.file(QStringLiteral("lang/rus/main.lands")), lines,
                              TextEncoding::Utf8Bom));
    // The reload must read the file again rather than reuse the table loaded above, and both song
    // lists pick up the new word.
    reloadInterfaceTexts(&root);
    EXPECT_EQ(columnTitle(&root, "ListMusicshow", 1), QStringLiteral("Артист"));
    EXPECT_EQ(columnTitle(&root, "playlistview", 1), QStringLiteral("Артист"));
}

TEST_F(TextTableTest, JumpListTasks) {
    // Seven titles: index 0 is the fixed program name, and index 3 is not checked.
    const QStringList tasks = jumpListTaskTitles(rus);
    ASSERT_EQ(tasks.size(), 7);
    EXPECT_EQ(tasks[0], QStringLiteral("Velmoran Media Player"));
    EXPECT_EQ(tasks[1], rus.text(286));
    EXPECT_EQ(tasks[2], rus.text(288));
    EXPECT_EQ(tasks[4], rus.text(19));
    EXPECT_EQ(tasks[5], rus.text(58));
    EXPECT_EQ(tasks[6], rus.text(164));
}

} // namespace
} // namespace korvex
