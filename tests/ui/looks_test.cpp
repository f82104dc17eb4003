// The look file and list options as typed values, the look applied to the application, and
// the rules that keep text readable.
#include "core/positional_list.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "test_support.h"
#include "ui/looks/look_sheet.h"
#include "ui/looks/looks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStyle>

using namespace korvex;

namespace {

// A temporary program folder with the core and look settings loaded, so fon and parmetr start from
// the lists the folder provides.
struct LookLists {
    test::TempProgramFolder folder;
    ProgramSettings settings;
    LookLists() {
        settings.loadCore();
        settings.loadLook();
    }
    // Path of the look file inside the temporary folder, for the tests that save.
    QString fonPath() const { return folder.file(QStringLiteral("zunosys/fon/fon.ini")); }
};

} // namespace

TEST(LookColours, ColourLinesAreRedInTheLowByte) {
    // Each line is a decimal number with red in the low byte: 14120960 = 215*65536 + 120*256 gives
    // QColor(0, 120, 215).
    const struct {
        const char* line;
        std::optional<QColor> colour;
    } cases[] = {
        {"255", QColor(255, 0, 0)},
        {"65280", QColor(0, 255, 0)},
        {"16711680", QColor(0, 0, 255)},
        {"14120960", QColor(0, 120, 215)},
        {" 0 ", QColor(0, 0, 0)},
        {"16777215", QColor(255, 255, 255)},
        {"16777216", std::nullopt},  // past RGB: a system colour of the toolkit
        {"-16777201", std::nullopt},
        {"blue", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(colourFromLine(QLatin1String(c.line)), c.colour);
        // Only valid cases round-trip; colourLine writes the trimmed form, so " 0 " comes back as
        // "0".
        if (c.colour) {
            EXPECT_EQ(colourLine(*c.colour), QLatin1String(c.line).trimmed());
        }
    }
}

TEST(LookColours, ShippedFileReadsAsTheWhiteLookWithReadableLists) {
    LookLists l;
    QStringList bad;
    // bad collects the lines that failed to parse; the file must have none.
    const LookColours c = readLookColours(l.settings.fon, &bad);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(u',').toStdString();
    EXPECT_EQ(c.kind, LookKind::White);
    EXPECT_EQ(c.accent, QColor(0, 120, 215));
    // List text needs 7:1 against the background and against both stripes.
    EXPECT_GE(contrastRatio(c.listText, c.listBackground), 7.0);
    EXPECT_GE(contrastRatio(c.listText, c.oddStripe), 7.0);
    EXPECT_GE(contrastRatio(c.listText, c.evenStripe), 7.0);
    // The header's title is large bold text: 3:1 reads.
    EXPECT_GE(contrastRatio(c.headerText, c.accent), 3.0);
}

TEST(Looks, ChangesWriteTheirOwnLinesAndSurviveASaveAndReload) {
    LookLists l;
    PositionalList& fon = l.settings.fon;
    fon.setValue(2, QStringLiteral("carried"));
    {
        // Looks edits fon and parmetr in place; the scope ends before the checks, which read the
        // lists directly.
        Looks looks(fon, l.settings.parmetr);
        ASSERT_TRUE(looks.load());
        looks.setStripes(true);
        looks.setAccent(QColor(215, 120, 0));
        looks.setHeaderText(QColor(10, 20, 30));
        looks.setCustomTitleBar(true);
        looks.setTitleBar(QColor(1, 2, 3));
        EXPECT_TRUE(looks.setListColour(ListColour::Background, QColor(250, 250, 240)));
        EXPECT_TRUE(looks.setListColour(ListColour::Text, QColor(0, 0, 64)));
        EXPECT_TRUE(looks.setListColour(ListColour::OddStripe, QColor(200, 200, 200)));
        EXPECT_TRUE(looks.setListColour(ListColour::EvenStripe, QColor(240, 240, 255)));
        looks.setAccentPlayerBar(true);
        looks.setListFontSize(14);
        looks.setListFontSize(13);  // not offered: ignored
        looks.setColumnHeaders(false);
    }
    // Empty entries are lines left unchecked. Colours are stored as colourLine numbers, e.g. 30935
    // = 215 + 120*256 for the accent (215, 120, 0) and 1971210 = 10 + 20*256 + 30*65536 for the
    // header text (10, 20, 30).
    const QStringList expected{QStringLiteral("1"), QString(), QStringLiteral("carried"), QString(),
                               QStringLiteral("1"), QString(), colourLine(QColor(1, 2, 3)), QString(),
                               colourLine(QColor(250, 250, 240)), colourLine(QColor(0, 0, 64)), QString(),
                               colourLine(QColor(200, 200, 200)), colourLine(QColor(240, 240, 255)), QString(),
                               QStringLiteral("30935"), QStringLiteral("1971210"), QStringLiteral("0"),
                               QStringLiteral("1")};
    for (int i = 0; i < expected.size(); ++i)
        if (!expected[i].isEmpty()) {
            EXPECT_EQ(fon.value(i), expected[i]) << "line " << i;
        }
    // Font size, stripes and column headers go to parmetr, not to fon.
    EXPECT_EQ(l.settings.parmetr.value(Setting::ListFontSize), u"14");
    EXPECT_EQ(l.settings.parmetr.value(Setting::StripedRows), u"1");
    EXPECT_EQ(l.settings.parmetr.value(Setting::ColumnHeaders), u"0");

    // A save and reload must give identical lines, and the colours must read back from them.
    ASSERT_TRUE(fon.save(l.fonPath()));
    PositionalList again;
    ASSERT_TRUE(again.load(l.fonPath()));
    EXPECT_EQ(again.lines(), fon.lines());
    EXPECT_EQ(readLookColours(again).listText, QColor(0, 0, 64));
    EXPECT_EQ(readLookColours(again).accent, QColor(215, 120, 0));
}

TEST(Looks, StripeColoursWaitForStripesAndTheFollowedAccentLeavesTheUsersLine) {
    LookLists l;
    Looks looks(l.settings.fon, l.settings.parmetr);
    looks.load();
    // With stripes off, a stripe colour is refused and its line is left as it was.
    looks.setStripes(false);
    const QString odd = l.settings.fon.value(Look::Swatch4);
    EXPECT_FALSE(looks.setListColour(ListColour::OddStripe, QColor(9, 9, 9)));
    EXPECT_EQ(l.settings.fon.value(Look::Swatch4), odd);

    // The user's own accent is stored before following starts.
    looks.setAccent(QColor(10, 200, 10));
    looks.setFollowDesktopAccent(true);
    looks.setDesktopAccent(QColor(200, 0, 0));
    EXPECT_EQ(looks.accent(), QColor(200, 0, 0));
    looks.setAccent(QColor(1, 1, 1));  // a pick while following is shown nowhere and not stored
    // TitlePanelColour still holds the user's accent line.
    EXPECT_EQ(l.settings.fon.value(Look::TitlePanelColour), colourLine(QColor(10, 200, 10)));
    looks.setDesktopAccent(QColor());  // the desktop names none: the style's highlight
    EXPECT_EQ(looks.accent(), QApplication::style()->standardPalette().color(QPalette::Highlight));
    looks.setFollowDesktopAccent(false);
    // Turning following off returns to the stored accent, and AccentCheck1 then reads 0.
    EXPECT_EQ(looks.accent(), QColor(10, 200, 10));
    EXPECT_EQ(l.settings.fon.value(Look::AccentCheck1), u"0");
}

TEST(Looks, ABadColourLineIsNamedKeptAndTheLooksDefaultShown) {
    LookLists l;
    l.settings.fon.setValue(Look::Swatch3, QStringLiteral("clBlack"));
    Looks looks(l.settings.fon, l.settings.parmetr);
    // load reports false because of the bad line, yet still shows the white look's default for
    // that colour.
    EXPECT_FALSE(looks.load());
    // badLines names the line by its index; 9 is the list-text line, as the expected list in the
    // save test shows.
    EXPECT_EQ(looks.badLines(), QStringList{QStringLiteral("9")});
    EXPECT_EQ(looks.colours().listText, defaultColours(LookKind::White).listText);
    // The unreadable text itself is left in the list.
    EXPECT_EQ(l.settings.fon.value(Look::Swatch3), u"clBlack");
}

TEST(Looks, ChoosingALookSavesAtOnceShowsNextStartAndBringsItsListColours) {
    LookLists l;
    Looks looks(l.settings.fon, l.settings.parmetr);
    looks.load();
    ASSERT_EQ(looks.appliedKind(), LookKind::White);
    const QString whiteSheet = looks.styleSheet();
    // chooseLook writes Selector to disk at once, with Dark stored as 0, while appliedKind stays
    // White until the next start.
    ASSERT_TRUE(looks.chooseLook(LookKind::Dark, l.fonPath()));
    EXPECT_EQ(looks.appliedKind(), LookKind::White);
    PositionalList onDisk;
    ASSERT_TRUE(onDisk.load(l.fonPath()));
    EXPECT_EQ(onDisk.value(Look::Selector), u"0");
    // Untouched white list colours follow to the dark ones; a user's own colour does not.
    EXPECT_EQ(looks.colours().listBackground, defaultColours(LookKind::Dark).listBackground);
    // The sheet already reflects the new list colours.
    EXPECT_NE(looks.styleSheet(), whiteSheet);
    // A background the user picked is kept when White is chosen again.
    looks.setListColour(ListColour::Background, QColor(0, 0, 80));
    looks.chooseLook(LookKind::White, l.fonPath());
    EXPECT_EQ(looks.colours().listBackground, QColor(0, 0, 80));
}

TEST(Looks, AppliesItsSheetToTheApplicationOnlyWhenItChanges) {
    LookLists l;
    Looks looks(l.settings.fon, l.settings.parmetr);
    looks.load();
    // load applies its sheet to the application; the default accent (0, 120, 215) appears as
    // #0078d7 on the title panels.
    const QString sheet = qApp->styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("#Panel1, #Panel01, #Panel118 { background: #0078d7")));
    QSignalSpy changed(&looks, &Looks::changed);
    looks.setAccent(QColor(0, 120, 215));  // the same accent again
    // The same accent leaves the application's sheet exactly as it was.
    EXPECT_EQ(qApp->styleSheet(), sheet);
    looks.setAccent(QColor(0xd7, 0x26, 0x3d));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("background: #d7263d")));
    // The test expects two emissions across both setAccent calls.
    EXPECT_EQ(changed.count(), 2);
}

// The text the sheet puts on each coloured region must read on it, whatever accent or list
// colours the user picked.
TEST(LookSheet, TextOnAccentAndBarsStaysReadable) {
    // A blue, a bright yellow, a near-black and a near-white, so that readableOn has to choose
    // each kind of ink.
    const QColor accents[] = {QColor(0, 120, 215), QColor(255, 235, 59), QColor(20, 20, 20), QColor(250, 250, 250)};
    for (const QColor& accent : accents) {
        SCOPED_TRACE(accent.name().toStdString());
        // The better of white and the dark ink never falls far below 4.5:1 (Windows blue with
        // white is the lowest, 4.499).
        EXPECT_GE(contrastRatio(readableOn(accent), accent), 4.4);
    }
    for (LookKind kind : {LookKind::Dark, LookKind::White}) {
        // Each look's palette keeps 7:1 for body text and 4.5:1 for placeholder text.
        const QPalette p = lookPalette(kind);
        EXPECT_GE(contrastRatio(p.color(QPalette::Text), p.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrastRatio(p.color(QPalette::WindowText), p.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrastRatio(p.color(QPalette::PlaceholderText), p.color(QPalette::Window)), 4.5);
        const LookColours d = defaultColours(kind);
        EXPECT_GE(contrastRatio(d.listText, d.listBackground), 7.0);
        EXPECT_GE(contrastRatio(d.listText, d.oddStripe), 7.0);
    }
}
