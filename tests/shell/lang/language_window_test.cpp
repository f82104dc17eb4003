// The language window: its list, the chosen language's page and button, saving the choice,
// starting the player and refusing to close before a language is confirmed.
#include "shell/lang/language_window.h"

#include "core/program_folder.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// A harmless stand-in for the player: it leaves a mark in the folder it was started in.
void installFakePlayer(const test::TempProgramFolder& folder, const char* name) {
    // The script writes player-started.txt into its own working directory, so a test can see both
    // that it ran and where it was started; the confirm test expects the mark at the root of the
    // program folder.
    folder.write(QLatin1String(name), "#!/bin/sh\necho started > \"$PWD/player-started.txt\"\n");
    // Only the owner gets read, write and execute; without the execute bit the script could not be
    // started as a program at all.
    QFile::setPermissions(folder.file(QLatin1String(name)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool waitForFile(const QString& path) {
    // qWaitFor keeps processing events while it polls, and gives up after 10000 ms returning
    // false, so a player that never starts fails the expectation instead of hanging the test.
    return QTest::qWaitFor([&] { return QFile::exists(path); }, 10000);
}

void writeUpdateIni(const test::TempProgramFolder& folder, const char* program) {
    // The file has four CRLF lines, and the third one is the program name that confirming starts,
    // as the tests below rely on; the other lines are fixed so only that name varies between
    // tests.
    folder.write(QStringLiteral("update.ini"),
                 QByteArray("https://updates.example/next.zip\r\n0\r\n") + program +
                     "\r\nChoose a language\r\n");
}

QString currentPage(LanguageWindow& w) {
    // The stacked pages are named "0" for the list and "1" for the chosen language's page, which
    // is what the tests compare.
    return w.findChild<QStackedWidget*>(QStringLiteral("Notebook1"))->currentWidget()->objectName();
}

void choose(LanguageWindow& w, int row) {
    auto* list = w.findChild<QListWidget*>(QStringLiteral("ListBox22"));
    list->setCurrentRow(row);
    // Calls showChosenLanguage directly after setting the row, so the tests do not depend on how
    // the list's selection is wired to the window.
    w.showChosenLanguage();
}

TEST(LanguageWindow, ListsTheLanguagesAndTakesItsCaptionFromUpdateIni) {
    test::TempProgramFolder folder;
    // Of the five lines, the empty one, the one without a bar and "Evil|../x", whose folder leads
    // out of the program folder, are dropped, which leaves exactly the two entries checked below.
    folder.write(QStringLiteral("alllang.ini"),
                 "English|eng\r\n\r\nbroken line\r\nEvil|../x\r\nРусский|rus\r\n");
    LanguageWindow w;
    auto* list = w.findChild<QListWidget*>(QStringLiteral("ListBox22"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("English"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Русский"));
    EXPECT_EQ(w.languageFolders(), (QStringList{QStringLiteral("eng"), QStringLiteral("rus")}));
    // The caption here comes from the update.ini already in the temporary folder, since this test
    // does not call writeUpdateIni.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex — choose your language / выберите язык"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), w.windowTitle());
    EXPECT_EQ(w.size(), QSize(817, 548));
    EXPECT_EQ(currentPage(w), QStringLiteral("0"));
}

TEST(LanguageWindow, ChoosingShowsTheWelcomePageAndConfirmButtonOfThatLanguage) {
    test::TempProgramFolder folder;
    LanguageWindow w;
    // With no current row the call must leave the list page in place, as checked on the next line.
    w.showChosenLanguage(); // nothing selected: nothing happens
    EXPECT_EQ(currentPage(w), QStringLiteral("0"));

    // Row 1 is the Russian entry, whose folder is "rus".
    choose(w, 1);
    EXPECT_EQ(currentPage(w), QStringLiteral("1"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
              QStringLiteral("Продолжить на русском"));
    auto* page = w.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    // The welcome page is loaded from hi/<folder>/index.htm inside the program folder.
    EXPECT_EQ(page->source(), QUrl::fromLocalFile(folder.file(QStringLiteral("hi/rus/index.htm"))));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Добро пожаловать")));
    EXPECT_EQ(w.langParLines().value(0), QStringLiteral("rus"));
    // Choosing alone only fills langParLines; the choice counts as confirmed only after the button
    // or confirmChoice.
    EXPECT_FALSE(w.isConfirmed());
}

TEST(LanguageWindow, MissingConfirmTextFallsBackToEnglish) {
    test::TempProgramFolder folder;
    // Without the Russian lang.lands file the button caption falls back to the English text.
    QFile::remove(folder.file(QStringLiteral("lang/rus/lang.lands")));
    LanguageWindow w;
    choose(w, 1);
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
              QStringLiteral("Continue in English"));
}

TEST(LanguageWindow, CannotBeClosedBeforeConfirming) {
    test::TempProgramFolder folder;
    LanguageWindow w;
    w.show();
    // close() returns false because the window refuses the close, both before any choice and after
    // a choice that is not yet confirmed.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    choose(w, 0);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
}

TEST(LanguageWindow, ConfirmingWritesLangParStartsTheNamedProgramAndCloses) {
    test::TempProgramFolder folder;
    installFakePlayer(folder, "fakeplayer");
    writeUpdateIni(folder, "fakeplayer");
    LanguageWindow w;
    QStringList notices;
    w.setFailureNotice([&](const QString& m) { notices << m; });
    QSignalSpy confirmed(&w, &LanguageWindow::languageConfirmed);
    w.show();

    choose(w, 1);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);

    EXPECT_TRUE(w.isConfirmed());
    // lang.par holds the chosen folder name followed by CRLF.
    EXPECT_EQ(folder.read(QStringLiteral("lang.par")), QByteArray("rus\r\n"));
    // The player runs as a separate process, so the test waits for its mark file instead of
    // checking right away.
    EXPECT_TRUE(waitForFile(folder.file(QStringLiteral("player-started.txt"))));
    EXPECT_EQ(confirmed.count(), 1);
    // Once confirmed, the window closes itself, and languageConfirmed fires exactly once.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(notices.isEmpty()) << qPrintable(notices.join(u'\n'));
}

TEST(LanguageWindow, ProgramNameThatLeavesTheProgramFolderIsNotStarted) {
    // Each of these names is refused: a parent path, an absolute path, an empty name, and even
    // sub/fakeplayer, which exists inside the folder.
    for (const char* name : {"../fakeplayer", "/bin/true", "", "sub/fakeplayer"}) {
        test::TempProgramFolder folder;
        installFakePlayer(folder, "sub/fakeplayer");
        writeUpdateIni(folder, name);
        LanguageWindow w;
        QStringList notices;
        w.setFailureNotice([&](const QString& m) { notices << m; });
        choose(w, 0);
        // Called without showing the window, which shows that confirming does not need the window
        // to be visible.
        w.confirmChoice();
        // The choice is kept and the user is told the player did not start.
        EXPECT_EQ(folder.read(QStringLiteral("lang.par")), QByteArray("eng\r\n")) << name;
        // Each refused name produces exactly one failure notice, and the choice is still saved.
        EXPECT_EQ(notices.size(), 1) << name;
        QTest::qWait(100); // a sleep: nothing may start, so there is no event to wait for
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("sub/player-started.txt")))) << name;
    }
}

TEST(LanguageWindow, UnwritableLangParKeepsTheWindowOpenAndStartsNothing) {
    test::TempProgramFolder folder;
    installFakePlayer(folder, "fakeplayer");
    writeUpdateIni(folder, "fakeplayer");
    // A folder where the file should be: the save fails.
    QFile::remove(folder.file(QStringLiteral("lang.par")));
    // A directory named lang.par takes the file's place, so the save has to fail.
    QDir(folder.path()).mkdir(QStringLiteral("lang.par"));
    LanguageWindow w;
    QStringList notices;
    w.setFailureNotice([&](const QString& m) { notices << m; });
    w.show();
    choose(w, 1);
    w.confirmChoice();
    // The window stays unconfirmed and visible so that the user can try again.
    EXPECT_FALSE(w.isConfirmed());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(notices.size(), 1);
    QTest::qWait(100); // a sleep: nothing may start, so there is no event to wait for
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("player-started.txt"))));
}

// Renders both pages in both languages when KORVEX_SCREENSHOT_DIR names a folder.
TEST(LanguageWindow, Screenshots) {
    const QString out = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KORVEX_SCREENSHOT_DIR not set";
    test::TempProgramFolder folder;
    // Each row gets a fresh window, and the list picture is taken only once, before the first
    // choice.
    for (int row : {0, 1}) {
        LanguageWindow w;
        w.show();
        QTest::qWait(50); // lets the window draw before the picture is taken
        if (row == 0) {
            EXPECT_TRUE(w.grab().save(out + QStringLiteral("/lang-window-list.png")));
        }
        choose(w, row);
        QTest::qWait(50); // lets the page draw before the picture is taken
        EXPECT_TRUE(w.grab().save(
            out + QStringLiteral("/lang-window-%1.png").arg(w.languageFolders()[row])));
    }
}

} // namespace
} // namespace korvex
