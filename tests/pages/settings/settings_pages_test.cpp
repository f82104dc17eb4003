// The personalisation, about and file pages over the real looks, on a throw-away program
// folder with the shipped swatch pictures; the colour dialog answers through the page's hook.
#include "core/lang/interface_texts.h"
#include "core/positional_list.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "pages/settings/about_file_pages.h"
#include "pages/settings/look_pages.h"
#include "pages/settings/sibling_programs.h"
#include "test_support.h"
#include "ui/looks/looks.h"
#include "ui/notebook_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korvex;

namespace {

// A host window with the personalisation notebook, the real looks over freshly loaded settings,
// and the look pages on top.
struct Pages {
    test::TempProgramFolder folder;
    ProgramSettings settings;
    QWidget host;
    QStackedWidget* personal = nullptr;
    std::unique_ptr<Looks> looks;
    std::unique_ptr<LookPages> pages;
    // An invalid QColor stands for a cancelled dialog.
    QColor dialogAnswer;  // what the colour dialog gives; invalid: cancelled
    // Counts how often the page asked for the dialog.
    int dialogs = 0;

    Pages() {
        // All three parts are loaded first, because Looks and LookPages are built over
        // settings.fon and settings.parmetr.
        settings.loadCore();
        settings.loadLook();
        settings.loadRest();
        auto* col = new QVBoxLayout(&host);
        personal = new QStackedWidget(&host);
        // Pages are named basic, lib and ext; selectTab and activeNotebookPage go by these names.
        personal->setObjectName(QStringLiteral("NotebookPERS"));
        for (const char* p : {"basic", "lib", "ext"})
            addNotebookPage(personal, QLatin1String(p), new QWidget);
        col->addWidget(personal);
        looks = std::make_unique<Looks>(settings.fon, settings.parmetr);
        looks->load();
        pages = std::make_unique<LookPages>(personal, settings, *looks);
        // Takes the place of the colour dialog: every request is counted and answered with
        // dialogAnswer.
        pages->pickColour = [this](const QColor&) {
            ++dialogs;
            return dialogAnswer;
        };
        // Shown so the list views are laid out; clickSwatch needs real item rectangles, and the
        // hidden-state checks rely on a visible parent.
        host.show();
    }
    // Clicks the centre of the row on the viewport as a user would, so the page reacts through its
    // own mouse handling.
    void clickSwatch(QListWidget* view, int row) {
        QListWidgetItem* item = view->item(row);
        // An ASSERT in a void helper only leaves the helper; the test goes on.
        ASSERT_NE(item, nullptr);
        const QRect r = view->visualItemRect(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

TEST(LookPages, AccentSwatchesAndTheDialogSetTheAccentUnlessTheDesktopsIsFollowed) {
    Pages p;
    // At least two swatch files are needed for row 1 to exist, and the list must hold one row per
    // file.
    ASSERT_GE(p.pages->swatchFiles().size(), 2);
    ASSERT_EQ(p.pages->accentSwatches->count(), p.pages->swatchFiles().size());
    // The expected colour is read from the swatch file itself.
    const QColor second = swatchColour(p.pages->swatchFiles()[1]);
    ASSERT_TRUE(second.isValid());
    p.clickSwatch(p.pages->accentSwatches, 1);
    EXPECT_EQ(p.looks->accent(), second);
    // The accent is stored as a colour line under TitlePanelColour.
    EXPECT_EQ(p.settings.fon.value(Look::TitlePanelColour), colourLine(second));

    // A cancelled dialog leaves the accent as the swatch set it.
    p.dialogAnswer = QColor();  // cancelled: nothing changes
    p.pages->accentButton->click();
    EXPECT_EQ(p.looks->accent(), second);
    p.dialogAnswer = QColor(200, 30, 90);
    p.pages->accentButton->click();
    EXPECT_EQ(p.looks->accent(), QColor(200, 30, 90));

    // Following the desktop disables both ways of choosing and stores "1" under AccentCheck1.
    p.pages->followDesktopAccentCheck->setChecked(true);
    EXPECT_FALSE(p.pages->accentSwatches->isEnabled());
    EXPECT_FALSE(p.pages->accentButton->isEnabled());
    EXPECT_EQ(p.settings.fon.value(Look::AccentCheck1), u"1");
    p.pages->followDesktopAccentCheck->setChecked(false);
    EXPECT_TRUE(p.pages->accentButton->isEnabled());
    // Turning it off again brings back the accent chosen from the dialog.
    EXPECT_EQ(p.looks->accent(), QColor(200, 30, 90));  // the user's accent again
}

TEST(LookPages, ListColourChooserKeepsToItsTargetAndStripesGateTheStripeColours) {
    Pages p;
    p.pages->selectTab(QStringLiteral("lib"));
    // Stripes are turned off on the looks directly, then showValues() brings the page's controls
    // in line.
    p.looks->setStripes(false);
    p.pages->showValues();
    const QString oddBefore = p.settings.fon.value(Look::Swatch4);
    // The odd-row button is disabled while stripes are off, so the click opens no chooser.
    p.pages->oddRowSwatch->click();  // disabled while stripes are off: nothing opens
    EXPECT_TRUE(p.pages->listColourChooser->isHidden());

    p.pages->stripesCheck->setChecked(true);
    // Checking stripes stores "1" under StripedRows and enables the stripe colours.
    EXPECT_EQ(p.settings.parmetr.value(Setting::StripedRows), u"1");
    p.pages->oddRowSwatch->click();
    ASSERT_FALSE(p.pages->listColourChooser->isHidden());
    // Picking a swatch closes the chooser and stores the colour for the odd rows under Swatch4.
    p.clickSwatch(p.pages->listColourSwatches, 0);
    EXPECT_TRUE(p.pages->listColourChooser->isHidden());
    const QColor first = swatchColour(p.pages->swatchFiles()[0]);
    EXPECT_EQ(p.settings.fon.value(Look::Swatch4), colourLine(first));
    // Makes sure the stored value really changed, otherwise the check above could pass on the old
    // value.
    EXPECT_NE(p.settings.fon.value(Look::Swatch4), oddBefore);

    // Text from the chooser's dialog button; the background straight from the dialog.
    p.pages->listTextSwatch->click();
    p.dialogAnswer = QColor(1, 2, 3);
    // Button49 inside the chooser opens the dialog for the chooser's current target, here the list
    // text.
    p.pages->listColourChooser->findChild<QPushButton*>(QStringLiteral("Button49"))->click();
    EXPECT_EQ(p.looks->colours().listText, QColor(1, 2, 3));
    p.dialogAnswer = QColor(250, 240, 230);
    // The background button skips the chooser and goes straight to the dialog; its answer is
    // stored under Swatch2.
    p.pages->listBackgroundSwatch->click();
    EXPECT_EQ(p.settings.fon.value(Look::Swatch2), colourLine(QColor(250, 240, 230)));
    // The even stripe the looks use is the one derived from the stored colours.
    EXPECT_EQ(p.looks->colours().evenStripe, readLookColours(p.settings.fon).evenStripe);
}

TEST(LookPages, ListOptionsLookChoiceAndTabs) {
    Pages p;
    p.pages->listFontSizeChoice->setCurrentIndex(p.pages->listFontSizeChoice->findData(14));
    // setCurrentIndex does not emit activated, and activated is what the page reacts to, so it is
    // emitted by hand; the same holds below.
    Q_EMIT p.pages->listFontSizeChoice->activated(p.pages->listFontSizeChoice->currentIndex());
    EXPECT_EQ(p.settings.parmetr.value(Setting::ListFontSize), u"14");
    // The font size reaches the whole application through its style sheet.
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("font-size: 14pt")));
    p.pages->columnHeadersCheck->setChecked(false);
    EXPECT_EQ(p.settings.parmetr.value(Setting::ColumnHeaders), u"0");

    // The look is saved at once and shown from the next start.
    p.pages->lookChoice->setCurrentIndex(0);
    Q_EMIT p.pages->lookChoice->activated(0);
    PositionalList onDisk;
    // Reading fon.ini back from disk proves the look was saved at once, not just kept in memory.
    ASSERT_TRUE(onDisk.load(p.folder.file(QStringLiteral("zunosys/fon/fon.ini"))));
    EXPECT_EQ(onDisk.value(Look::Selector), u"0");
    // Index 0 of the look choice is LookKind::White.
    EXPECT_EQ(p.looks->appliedKind(), LookKind::White);

    // The system's title bar rules out a colour of our own.
    p.pages->systemTitleBarCheck->setChecked(true);
    // With the system title bar on, the own-colour title bar option is disabled.
    EXPECT_FALSE(p.pages->customTitleBarCheck->isEnabled());
    EXPECT_EQ(p.settings.parmetr.value(Setting::SystemTitleBar), u"1");

    p.pages->listTab->click();
    EXPECT_EQ(activeNotebookPage(p.personal), u"lib");
    // The selected tab is widened to 123 and the other narrowed to 45.
    EXPECT_EQ(p.pages->listTab->width(), 123);
    EXPECT_EQ(p.pages->lookTab->width(), 45);
    EXPECT_EQ(p.pages->listTab->text(), itext(121));
}

TEST(AboutFilePages, AboutNamesTheVersionAndTheWebSearchChoiceIsStored) {
    test::TempProgramFolder folder;
    // Names and search patterns sit in two files with CRLF line ends; lines are paired by
    // position.
    folder.write(QStringLiteral("zunosys/web.ini"), "First\r\nSecond\r\n");
    folder.write(QStringLiteral("zunosys/webHTTP.ini"), "https://one/?q=\r\nhttps://two/?q=\r\n");
    ProgramSettings settings;
    settings.loadCore();
    settings.loadRest();
    QStackedWidget nb;
    for (const char* p : {"about", "file"})
        addNotebookPage(&nb, QLatin1String(p), new QWidget);
    int updateAsked = 0;
    AboutFilePages pages(&nb, settings, QUrl(QStringLiteral("https://example.invalid/help/")),
                         [&updateAsked] { ++updateAsked; });
    // The about text is the program version between texts 162 and 163.
    EXPECT_EQ(pages.aboutText->text(), itext(162) + programVersion() + itext(163));
    // The update link asks for the updater on a click, not before.
    ASSERT_NE(pages.updateLink, nullptr);
    EXPECT_EQ(pages.updateLink->text(), itext(131));
    // Building the pages must not call the updater hook.
    EXPECT_EQ(updateAsked, 0);
    QTest::mouseClick(pages.updateLink, Qt::LeftButton);
    EXPECT_EQ(updateAsked, 1);
    EXPECT_FALSE(programVersion().isEmpty());
    ASSERT_EQ(pages.webSearchChoice->count(), 2);
    pages.webSearchChoice->setCurrentIndex(1);
    Q_EMIT pages.webSearchChoice->activated(1);
    // Choosing the second entry stores its pattern line together with its index.
    EXPECT_EQ(settings.parmetr.value(Setting::WebSearchPattern), u"https://two/?q=");
    EXPECT_EQ(settings.parmetr.value(Setting::WebSearchIndex), u"1");
    EXPECT_EQ(pages.firstStartLink->text(), itext(361));
}

TEST(SiblingPrograms, ANativeSiblingRunsOtherwiseTheHelpPageOpens) {
    test::TempProgramFolder folder;
    QStringList started;
    QList<QUrl> opened;
    // Two hooks, one to run a program and one to open a URL; both record their argument and report
    // success.
    SiblingLaunch launch{[&](const QString& program) {
                             started << program;
                             return true;
                         },
                         [&](const QUrl& url) {
                             opened << url;
                             return true;
                         }};
    const QUrl help(QStringLiteral("https://example.invalid/help/"));
    // Only a Windows program file: not runnable here.
    folder.write(QStringLiteral("help.exe"), "MZ");
    QFile::setPermissions(folder.file(QStringLiteral("help.exe")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(openSibling(QStringLiteral("help.exe"), help, launch), help.toString());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(opened, QList<QUrl>{help});

    // A native sibling of the same name without ".exe".
    folder.write(QStringLiteral("Firststart"), "#!/bin/sh\n");
    // A file named without ".exe" next to it is run in its place, and its full path is returned.
    const QString native = folder.file(QStringLiteral("Firststart"));
    QFile::setPermissions(native, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(openSibling(QStringLiteral("Firststart.exe"), help, launch), native);
    EXPECT_EQ(started, QStringList{native});
    // Still one opened URL, the one from the first call: no browser this time.
    EXPECT_EQ(opened.size(), 1);
}
