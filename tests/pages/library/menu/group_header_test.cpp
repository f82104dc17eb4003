// The group header `W7Panel1` over a group's song list: opened from a tile and from the
// desktop links' buttons, its two layouts, the albums of an artist, and back to the grid.
#include "core/lang/interface_texts.h"
#include "menu_fixture.h"
#include "pages/library/group_grid_page.h"
#include "pages/library/group_header.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korvex;
using korvex::test::MenuFixture;

namespace {

// Reads the list caption, which the tests compare against the group's name or an interface text.
QString caption(const MenuFixture& f) {
    return f.control<QLabel>("Panel1Caption")->text();
}

} // namespace

TEST(GroupHeader, AlbumLinkOpensTheAlbumWithItsHeader) {
    MenuFixture f;
    f.pages->openAlbumLink(QStringLiteral("Greatest|Hits"));

    // The album opens in the "all" page with just its two songs and the header shown above them.
    EXPECT_EQ(f.libPage(), u"all");
    EXPECT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
    EXPECT_FALSE(f.control("W7Panel1")->isHidden());
    // The header shows the decoded name with a space, its kind as interface text 14, and a button
    // whose text starts with that kind and the name.
    EXPECT_EQ(f.control<QLabel>("Label3")->text(), u"Greatest Hits");
    EXPECT_EQ(f.control<QLabel>("Label199")->text(), itext(14));
    EXPECT_TRUE(f.control<QToolButton>("SpeedButton93")->text().startsWith(itext(14) + QStringLiteral(" Greatest Hits")));
    EXPECT_EQ(caption(f), itext(14));
    // SpeedButton66 stays hidden for an album, while C7 is enabled.
    EXPECT_FALSE(f.entry("SpeedButton66")->isVisible());
    EXPECT_TRUE(f.entry("C7")->isEnabled());
    // The header's play button plays the group from its first song.
    f.control<QToolButton>("SpeedButton78")->click();
    EXPECT_EQ(f.playedIndex, 0);
    // Played from index 0, with the group's two rows as the play list.
    EXPECT_EQ(f.playedRows.size(), 2);
}

TEST(GroupHeader, ArtistLinkKeepsTheAlbumsOfTheArtistAndOpensThem) {
    MenuFixture f;
    f.pages->openArtistLink(QStringLiteral("Queen"));
    // An artist link shows the songs from all of that artist's albums, three here.
    EXPECT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four")}));
    EXPECT_EQ(f.control<QLabel>("Label199")->text(), itext(13));
    // For an artist, SpeedButton66 is visible and opens that artist's albums as a grid.
    EXPECT_TRUE(f.entry("SpeedButton66")->isVisible());

    f.entry("SpeedButton66")->trigger();
    EXPECT_EQ(f.libPage(), u"sort");
    EXPECT_TRUE(f.control("W7Panel1")->isHidden());
    // Newest first, as every grid: Innuendo appeared after Greatest Hits.
    EXPECT_EQ(f.pages->grid()->tiles(), (QStringList{QStringLiteral("Innuendo"), QStringLiteral("Greatest Hits")}));
    EXPECT_EQ(caption(f), u"Queen");
}

TEST(GroupHeader, LinkToAGroupWithoutFilesLeavesTheAllSongsView) {
    MenuFixture f;
    // A name that held "|" comes back with a space and matches nothing, like a vanished album.
    f.pages->openAlbumLink(QStringLiteral("No|Such|Album"));
    EXPECT_EQ(f.libPage(), u"all");
    // The list falls back to every song, five here, with no header and interface text 17 as
    // caption.
    EXPECT_EQ(f.list()->model()->rowCount(), 5);
    EXPECT_TRUE(f.control("W7Panel1")->isHidden());
    EXPECT_EQ(caption(f), itext(17));
}

TEST(GroupHeader, BackFromAGroupReturnsToItsGrid) {
    MenuFixture f;
    f.pages->openGroupGrid(GroupKind::Artist);
    ASSERT_EQ(f.pages->grid()->tiles(), (QStringList{QStringLiteral("Abba"), QStringLiteral("Queen")}));
    // Emitting groupOpened stands in for a tile being opened.
    Q_EMIT f.pages->grid()->groupOpened(GroupKind::Artist, QStringLiteral("Abba"));
    ASSERT_EQ(f.libPage(), u"all");
    // While a group's list is shown, the back button SpeedButton63 is visible.
    auto* back = f.control<QToolButton>("SpeedButton63");
    EXPECT_FALSE(back->isHidden());
    EXPECT_FALSE(f.control("W7Panel1")->isHidden());

    back->click();
    EXPECT_EQ(f.libPage(), u"sort");
    EXPECT_EQ(f.pages->grid()->tiles().size(), 2);
    EXPECT_TRUE(back->isHidden());
    EXPECT_TRUE(f.control("W7Panel1")->isHidden());
    // Back returns to the artist grid, hides the back button and the header, and restores caption
    // text 13.
    EXPECT_EQ(caption(f), itext(13));
    // Outside a group's list the back button is not this page's.
    EXPECT_FALSE(f.pages->backFromGroup());

    // A list opened from a link has no grid behind it yet: back builds the grid of its kind.
    MenuFixture g;
    g.pages->openAlbumLink(QStringLiteral("Gold"));
    g.control<QToolButton>("SpeedButton63")->click();
    EXPECT_EQ(g.libPage(), u"sort");
    EXPECT_EQ(g.pages->grid()->tiles(),
              (QStringList{QStringLiteral("Innuendo"), QStringLiteral("Gold"), QStringLiteral("Greatest Hits")}));
}

// The breakpoint lies between 619 and 620: at 620 and wider the header stands beside the list,
// below that above it.
TEST(GroupHeader, WideWindowPutsTheHeaderBesideNarrowAboveTheList) {
    MenuFixture f;
    f.window->show();
    f.pages->openArtistLink(QStringLiteral("Abba"));
    QWidget* header = f.control("W7Panel1");
    QWidget* list = f.list();
    struct Case {
        int width;
        QRect picture, button, name;
        bool beside;
    };
    const Case cases[] = {
        {1100, {0, 0, 250, 250}, {6, 250, 40, 40}, {52, 250, 192, 40}, true},
        {620, {0, 0, 250, 250}, {6, 250, 40, 40}, {52, 250, 192, 40}, true},
        {619, {0, 0, 103, 103}, {109, 6, 40, 40}, {156, 6, 0, 40}, false},
        {500, {0, 0, 103, 103}, {109, 6, 40, 40}, {156, 6, 0, 40}, false},
    };
    for (const Case& c : cases) {
        // Events are processed after each resize so the layout has been applied before the
        // geometry is read.
        f.window->resize(c.width, 640);
        QCoreApplication::processEvents();
        SCOPED_TRACE(c.width);
        test::PagesFixture::snapshot(f.window.get(), QStringLiteral("library_group_header_%1").arg(c.width));
        EXPECT_EQ(f.control("ImageEnView12")->geometry(), c.picture);
        EXPECT_EQ(f.control("SpeedButton78")->geometry(), c.button);
        const QRect name = f.control("Label3")->geometry();
        // Only the top-left of the name is compared in every case; its width is checked only when
        // the header stands beside the list.
        EXPECT_EQ(name.topLeft(), c.name.topLeft());
        if (c.beside) {
            // Beside the list the header is the picture's 250 wide; the button sits 6 in, under
            // the picture, and the name starts at 6 + 40 + 6 = 52, taking 250 − 52 − 6 = 192.
            EXPECT_EQ(header->width(), 250);
            EXPECT_EQ(name.width(), c.name.width());
            EXPECT_GE(list->x(), header->x() + 250);
        } else {
            // Above the list the picture is 103 square; the button sits at 103 + 6 = 109 and the
            // name at 109 + 40 + 7 = 156, stretching to 9 short of the header's right edge.
            EXPECT_EQ(header->height(), 103);
            EXPECT_GE(list->y(), header->y() + 103);
            EXPECT_GT(header->width(), 250);
            EXPECT_EQ(name.right(), header->width() - 9); // the name takes the width there is
        }
    }
}

TEST(GroupHeader, NarrowHeaderShrinksWhileTheListScrollsDown) {
    MenuFixture f;
    QStringList lines;
    // Forty extra songs make the list long enough to scroll.
    for (int i = 0; i < 40; ++i) {
        const QString path = f.music + QStringLiteral("/live%1.wav").arg(i);
        test::writeWav(path, 10);
        lines.append(test::entryLine(QStringLiteral("Song %1").arg(i), QStringLiteral("Queen"), QStringLiteral("Live"), path));
    }
    f.writeMediaList(lines);
    // At 560 wide, below 620, the header stands above the list, where it may shrink.
    f.window->resize(560, 480);
    f.window->show();
    f.pages->openAlbumLink(QStringLiteral("Live"));
    QCoreApplication::processEvents();
    QWidget* header = f.control("W7Panel1");
    QWidget* viewport = f.list()->viewport();
    const QPoint at = viewport->rect().center();
    // One wheel notch down (−120) scrolls the list and shrinks the header to 41: the picture
    // becomes 41 square, the button moves to 41 + 6 = 47 and the name to 47 + 40 + 7 = 94.
    QWheelEvent down(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &down);
    EXPECT_EQ(header->height(), 41);
    EXPECT_EQ(f.control("ImageEnView12")->width(), 41);
    EXPECT_EQ(f.control("SpeedButton78")->pos(), QPoint(47, 6));
    EXPECT_EQ(f.control("Label3")->pos(), QPoint(94, 6));
    // One notch back up restores the full 103 height and the button at 109.
    QWheelEvent up(at, viewport->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &up);
    EXPECT_EQ(header->height(), 103);
    EXPECT_EQ(f.control("SpeedButton78")->pos(), QPoint(109, 6));
}

TEST(GroupHeader, HeaderLeavesWithItsListAndGenresMakeNoLinks) {
    MenuFixture f;
    f.pages->openGroup(GroupKind::Genre, QStringLiteral("Rock"));
    // A genre gets a header, but C7 is disabled, SpeedButton66 hidden, and createDesktopLink
    // returns an empty path.
    EXPECT_FALSE(f.control("W7Panel1")->isHidden());
    EXPECT_FALSE(f.entry("C7")->isEnabled());
    EXPECT_FALSE(f.entry("SpeedButton66")->isVisible());
    EXPECT_TRUE(f.pages->groupHeader()->createDesktopLink().isEmpty());

    f.pages->openGroupGrid(GroupKind::Album);
    // Opening a grid hides the header of the list it replaced.
    EXPECT_TRUE(f.control("W7Panel1")->isHidden());
    f.pages->openGroup(GroupKind::Album, QStringLiteral("Gold"));
    f.control<QAbstractButton>("d4")->click();
    EXPECT_TRUE(f.control("W7Panel1")->isHidden());
    EXPECT_TRUE(f.control("SpeedButton63")->isHidden());
}
