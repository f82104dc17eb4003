// Moving between pages in the real main window: the menu button's table, the settings
// section and its way out, back, the context-menu button, the search routing and find-next.
#include "core/lang/interface_texts.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/notebook.h"
#include "test_support.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace korvex;

TEST(FindNextRow, WalksForwardWithoutWrappingWithinOneSearch) {
    const QStringList stations = {u"Jazz FM"_qs, u"Rock Antenne"_qs, u"Classic"_qs,
                                  u"Hard ROCK Radio"_qs, u"Pop"_qs};
    struct Case {
        const char* query;
        int position;
        int expected;
    } const cases[] = {
        {"rock", -1, 1}, // first match from the top
        {"rock", 1, 3},  // the next one after the last found
        {"rock", 3, -1}, // nothing after the last match: not found, the next search starts over
        {"rock", 4, 1},  // at the last row the search starts again at row 0
        {"r?ck", -1, 1}, // the wildcards of the library search
        {"   ", -1, -1}, // blanks find nothing
        {"metal", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNextRow(stations, QString::fromLatin1(c.query), c.position), c.expected)
            << c.query << " from " << c.position;
    EXPECT_EQ(findNextRow({u"[live] set"_qs}, QStringLiteral("[live"), -1), 0);
}

namespace {
// The window with a library folder and without the subsystems: the navigation alone.
using Window = test::WindowFixture;
} // namespace

TEST(Navigation, MenuButtonOpensTheSidePageThatBelongsToThePageShown) {
    struct Case {
        const char* main;
        const char* library;
        const char* side; // the side page before the click
        const char* expectedSide;
        int panel108;
        int header; // height of the side header button
    } const cases[] = {
        {"show", "all", "music", "main", 120, 0},
        {"lib", "all", "main", "music", 120, 33},
        {"lib", "sort", "main", "music", 120, 33},
        {"lib", "nofile", "music", "main", 120, 0},
        {"lib", "radio", "addinpl", "main", 120, 0}, // the add-to-playlist page comes first
        {"lib", "radio", "main", "radio", 120, 33},
        {"par", "all", "main", "par", 51, 0},      // the settings backdrop, not the library
        {"lib", "video", "music", "main", 120, 0}, // a page the table leaves out
    };
    for (const Case& c : cases) {
        Window w;
        w.nb("NotebookMAIN")->setActivePage(QString::fromLatin1(c.main));
        w.nb("NotebookLIB")->setActivePage(QString::fromLatin1(c.library));
        w.nb("NotebookmainMEnu")->setActivePage(QString::fromLatin1(c.side));
        w.click("SpeedButton74");
        SCOPED_TRACE(std::string(c.main) + "/" + c.library + "/" + c.side);
        EXPECT_TRUE(w.sideOpen());
        EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QString::fromLatin1(c.expectedSide));
        EXPECT_EQ(w.control("Panel108")->maximumHeight(), c.panel108);
        EXPECT_EQ(w.control("SpeedButton75")->maximumHeight(), c.header);
        if (c.header == 33) {
            EXPECT_EQ(w.control<QAbstractButton>("SpeedButton75")->text(),
                      itext(285) + u' ' + itext(349));
        }
    }
}

TEST(Navigation, MenuButtonOnTheVideoPageGoesBackToTheLibraryWithItsTitle) {
    Window w;
    w.nav().rememberPage(QStringLiteral("lib"), QStringLiteral("Albums"));
    w.nb("NotebookMAIN")->setActivePage(QStringLiteral("video"));
    w.click("SpeedButton74");
    EXPECT_EQ(w.nb("NotebookMAIN")->activePage(), QStringLiteral("lib"));
    EXPECT_EQ(w.title(), QStringLiteral("Albums"));
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
}

TEST(Navigation, SettingsSectionAndTheWayOut) {
    Window w;
    w.window->setHeaderTitle(QStringLiteral("Songs"));
    w.click("SpeedButton74");
    w.nb("NotebookmainMEnu")->setActivePage(QStringLiteral("main"));
    w.click("d8");
    EXPECT_EQ(w.window->sideMode(), SideMode::Settings);
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("par"));
    EXPECT_EQ(w.control("SpeedButton75")->maximumHeight(), 33);

    w.click("SpeedButton1");
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("op"));
    EXPECT_EQ(w.nb("NotebookPAR")->activePage(), QStringLiteral("parlib"));
    w.click("SpeedButton46");
    EXPECT_EQ(w.nb("NotebookPAR")->activePage(), QStringLiteral("about"));
    w.click("SpeedButtonScrobble");
    EXPECT_EQ(w.nb("NotebookPAR")->activePage(), QStringLiteral("scrobble"));

    w.window->setHeaderTitle(QStringLiteral("something else"));
    w.click("SpeedButton75"); // op → settings menu
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("par"));
    EXPECT_EQ(w.window->sideMode(), SideMode::Settings);
    w.click("SpeedButton75"); // settings menu → out of the settings
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
    EXPECT_EQ(w.window->sideMode(), SideMode::Library);
    EXPECT_EQ(w.control("SpeedButton75")->maximumHeight(), 0);
    EXPECT_EQ(w.title(), QStringLiteral("Songs"));

    // The tag page needs a file in the tag editor.
    w.click("SpeedButton19");
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
    bool hasFile = false;
    w.nav().setTagEditorHasFile([&] { return hasFile; });
    w.click("SpeedButton19");
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
    hasFile = true;
    w.click("SpeedButton19");
    EXPECT_EQ(w.nb("NotebookmainMEnu")->activePage(), QStringLiteral("op"));
    EXPECT_EQ(w.nb("NotebookPAR")->activePage(), QStringLiteral("info"));
    EXPECT_TRUE(w.sideOpen());
}

TEST(Navigation, BackFromAGroupAndFromASearchStartedOnTheChart) {
    Window w;
    // A group's song list: its way back is the grid.
    auto* groupHeader = new QWidget(w.nb("NotebookLIB")->page(QStringLiteral("all")));
    groupHeader->show();
    w.nav().setPageBack(QStringLiteral("all"), [&] {
        if (!groupHeader->isVisible())
            return false;
        w.nb("NotebookLIB")->setActivePage(QStringLiteral("sort"));
        groupHeader->hide();
        return true;
    });
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("all"));
    w.nav().setBackAvailable(true);
    w.click("SpeedButton63");
    EXPECT_EQ(w.nb("NotebookLIB")->activePage(), QStringLiteral("sort"));
    EXPECT_FALSE(w.nav().backAvailable());
    EXPECT_FALSE(w.control("SpeedButton63")->isVisible());

    w.nav().setBackAvailable(true);
    w.nav().setBackOrigin(QStringLiteral("01"));
    w.nav().setSavedTitle(QStringLiteral("Chart"));
    w.click("SpeedButton63");
    EXPECT_EQ(w.nb("NotebookLIB")->activePage(), QStringLiteral("top"));
    EXPECT_EQ(w.title(), QStringLiteral("Chart"));
    EXPECT_EQ(w.nav().backOrigin(), QStringLiteral("0"));
    EXPECT_FALSE(w.nav().backAvailable());
}

TEST(Navigation, PagesOwnWayBackComesFirst) {
    Window w;
    // The chart's own back button takes the step; the window's way back stays.
    int chartBacks = 0;
    w.nav().setPageBack(QStringLiteral("top"), [&] {
        ++chartBacks;
        return true;
    });
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("top"));
    w.nav().setBackAvailable(true);
    w.click("SpeedButton63");
    EXPECT_EQ(chartBacks, 1);
    EXPECT_TRUE(w.nav().backAvailable());

    // The playlist page always goes to its list, and the way back ends there.
    int listShown = 0;
    w.nav().setPageBack(QStringLiteral("playlist"), [&] {
        ++listShown;
        return true;
    });
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("playlist"));
    w.nb("NotebookPLAYLIST")->setActivePage(QStringLiteral("mplay"));
    w.click("SpeedButton63");
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(w.nb("NotebookPLAYLIST")->activePage(), QStringLiteral("list"));
    EXPECT_FALSE(w.nav().backAvailable());
}

TEST(Navigation, ContextMenuButtonAndSearchGoToThePageShown) {
    Window w;
    QStringList called;
    w.nav().setContextMenu(QStringLiteral("lib/all"),
                           [&](const QPoint&) { called << u"menulib"_qs; });
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("all"));
    w.click("SpeedButton6");
    EXPECT_EQ(called, QStringList{u"menulib"_qs});
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("radio")); // no menu there yet: nothing
    w.click("SpeedButton6");
    EXPECT_EQ(called.size(), 1);

    w.nb("NotebookMAIN")->setActivePage(QStringLiteral("show"));
    QWidget* info = w.control("Panel394");
    const bool before = info->isVisible();
    w.click("SpeedButton6");
    EXPECT_NE(info->isVisible(), before);

    // On the now-playing page the search opens the side list; Enter presses the button.
    int sideList = 0;
    QObject::connect(w.control<QAbstractButton>("SpeedButton76"), &QAbstractButton::clicked,
                     [&] { ++sideList; });
    w.control<QLineEdit>("Edit13")->setText(QStringLiteral("x"));
    QTest::keyClick(w.control("Edit13"), Qt::Key_Return);
    EXPECT_EQ(sideList, 1);

    // Find-next on a page that registered it: first, second, and from the last row round to
    // the first again.
    QList<int> selected;
    w.nav().setFindNext(
        QStringLiteral("radio"),
        [] {
            return QStringList{u"Rock One"_qs, u"Jazz"_qs, u"Rock Two"_qs};
        },
        [&](int row) { selected << row; });
    w.nb("NotebookMAIN")->setActivePage(QStringLiteral("lib"));
    w.nb("NotebookLIB")->setActivePage(QStringLiteral("radio"));
    w.control<QLineEdit>("Edit13")->setText(QStringLiteral("rock"));
    for (int i = 0; i < 4; ++i)
        w.click("SpeedButton24");
    EXPECT_EQ(selected, (QList<int>{0, 2, 0, 2}));
}

TEST(Navigation, ClickOnTheContentClosesTheSidePanel) {
    Window w;
    w.click("SpeedButton74");
    ASSERT_TRUE(w.sideOpen());
    QTest::mouseClick(w.control("Panel1Caption"), Qt::LeftButton);
    EXPECT_FALSE(w.sideOpen());

    w.click("SpeedButton74");
    ASSERT_TRUE(w.sideOpen());
    w.click("d1"); // a library view chosen on the side page
    EXPECT_FALSE(w.sideOpen());

    // A page's control handed to the navigation closes it too.
    auto* stations = new QWidget(w.nb("NotebookMAIN")->page(QStringLiteral("lib")));
    stations->resize(40, 40);
    stations->show();
    w.nav().closeSideOnClick(stations);
    w.click("SpeedButton74");
    ASSERT_TRUE(w.sideOpen());
    QTest::mouseClick(stations, Qt::LeftButton);
    EXPECT_FALSE(w.sideOpen());

    // The video grid is a section of its own: the way back goes.
    w.nav().setBackAvailable(true);
    w.nav().setBackOrigin(QStringLiteral("2"));
    w.click("c2");
    EXPECT_FALSE(w.nav().backAvailable());
    EXPECT_EQ(w.nav().backOrigin(), QStringLiteral("0"));
}

// The chart entry of the main menu opens its page, which says that the online service is not
// set up, in English and in Russian; the side panel closes as for any page. (The hub entry
// opens the hub itself: tests/pages/hub.)
TEST(Navigation, ChartEntrySaysItsServiceIsNotSetUp) {
    test::WindowFixture w(test::WindowFixture::Options().withSubsystems());
    const struct {
        const char* entry;
        const char* notice;
        const char* mainPage;
        const char* libraryPage;
        int text;
    } cases[] = {
        {"SpeedButton88", "TopChartKeyNotice", "lib", "top", 600},
    };
    InterfaceTexts russian;
    ASSERT_TRUE(russian.load(QStringLiteral("rus")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        w.window->openSidePanel();
        w.click(c.entry);
        EXPECT_EQ(w.nb("NotebookMAIN")->activePage(), QString::fromLatin1(c.mainPage));
        if (c.libraryPage) {
            EXPECT_EQ(w.nb("NotebookLIB")->activePage(), QString::fromLatin1(c.libraryPage));
        }
        auto* notice = w.control<QLabel>(c.notice);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_FALSE(itext(c.text).isEmpty());
        EXPECT_EQ(notice->text(), itext(c.text));
        EXPECT_EQ(w.title(), w.control<QAbstractButton>(c.entry)->text());
        EXPECT_FALSE(w.sideOpen());
        EXPECT_FALSE(russian.fallbackNumbers().contains(c.text));
        EXPECT_NE(russian.text(c.text), itext(c.text));
    }
}

// Every side-menu entry draws a glyph the interface font has: none shows the missing-glyph box.
TEST(Navigation, SideMenuGlyphsExistInTheFont) {
    test::WindowFixture w;
    int entries = 0;
    for (QToolButton* b : w.window->findChildren<QToolButton*>()) {
        if (!b->property("sideMenu").toBool())
            continue;
        ++entries;
        const QString glyph = b->property("glyph").toString();
        ASSERT_EQ(glyph.size(), 1) << b->objectName().toStdString();
        EXPECT_TRUE(QFontMetrics(b->font()).inFont(glyph.front())) << b->objectName().toStdString();
    }
    EXPECT_GT(entries, 20);
    EXPECT_NE(w.control("SpeedButton46"), nullptr);
}

// The About page's update link asks first, then starts the check the user asked for (which
// tests whether a package is there and says so when there is none), never a blind download.
TEST(Navigation, TheAboutPagesUpdateLinkStartsTheAskedCheck) {
    test::WindowFixture w(test::WindowFixture::Options().withSubsystems());
    auto* link = w.control<QLabel>("Label137");
    ASSERT_NE(link, nullptr);
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        w.modes.clear();
        QString asked;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    asked = box->text();
                    box->button(answer)->click();
                }
        });
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(asked, itext(264));
        EXPECT_EQ(w.modes, answer == QMessageBox::Yes ? QStringList{QStringLiteral("update1")} : QStringList{});
    }
}

// An update check that found a new version hands the player "06": the main menu shows the
// new-version link, whose click starts the check that offers the package.
TEST(Navigation, ANewVersionFoundShowsTheLinkThatOffersIt) {
    test::WindowFixture w(test::WindowFixture::Options().withSubsystems());
    auto* link = w.control<QLabel>("Label147");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isHidden());
    w.window->receiveHandoff({HandoffRecord::Kind::Text, QStringLiteral("06"), false});
    EXPECT_FALSE(link->isHidden());
    EXPECT_TRUE(link->text().contains(itext(426).toHtmlEscaped()));
    EXPECT_FALSE(itext(426).isEmpty());
    w.modes.clear();
    Q_EMIT link->linkActivated(QStringLiteral("update"));
    EXPECT_EQ(w.modes, QStringList{QStringLiteral("update1")});
}
