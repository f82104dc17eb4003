/*
 * Checks that a header's column order and widths are saved to a sectioned cfg file and restored
 * onto a fresh view. Each section is keyed by display position and carries the column's logical ID
 * and its width. On load, missing keys keep the current values, unknown IDs are skipped, and a
 * missing file leaves the header as it is.
 */
#include "ui/column_layout.h"

#include "core/ini_file.h"
#include "test_support.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace korvex;

namespace {
// Four columns with widths 50 to 53, so each width can be told apart from any width set later.
struct View {
    QStandardItemModel model{0, 4};
    QTreeView view;
    View() {
        view.setModel(&model);
        for (int i = 0; i < 4; ++i)
            view.header()->resizeSection(i, 50 + i);
    }
    QHeaderView* header() { return view.header(); }
};
} // namespace

TEST(ColumnLayout, SaveAndLoadRestoreOrderAndWidths) {
    test::TempProgramFolder folder(false);
    const QString cfg = folder.file(QStringLiteral("ListMusicshow.cfg"));
    View a;
    a.header()->moveSection(3, 0); // display order 3 0 1 2
    a.header()->resizeSection(3, 120);
    ASSERT_TRUE(saveColumnLayout(a.header(), cfg));
    const QByteArray bytes = folder.read(QStringLiteral("ListMusicshow.cfg"));
    // Position 0 holds logical column 3 at width 120; keys use CRLF endings and a blank line
    // separates sections.
    EXPECT_TRUE(bytes.startsWith("[ListView.Column.Index=0]\r\nID=3\r\nWidth=120\r\n\r\n"
                                 "[ListView.Column.Index=1]\r\nID=0\r\n"))
        << bytes.constData();

    View b;
    loadColumnLayout(b.header(), cfg);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(b.header()->logicalIndex(n), a.header()->logicalIndex(n));
    EXPECT_EQ(b.header()->sectionSize(3), 120);
    EXPECT_EQ(b.header()->sectionSize(1), 51);
}

TEST(ColumnLayout, MissingKeysAndUnknownIdentitiesAreSkipped) {
    test::TempProgramFolder folder(false);
    // ID 99 names no column, and the sections for positions 0 and 2 give no width.
    folder.write(QStringLiteral("x.cfg"), "[ListView.Column.Index=0]\r\nID=2\r\n"
                                          "[ListView.Column.Index=1]\r\nID=99\r\nWidth=10\r\n"
                                          "[ListView.Column.Index=2]\r\nID=3\r\n");
    View v;
    loadColumnLayout(v.header(), folder.file(QStringLiteral("x.cfg")));
    // Position 3 has no section: its identity defaults to 3, which moves column 3 back there.
    const int expected[] = {2, 0, 1, 3};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(v.header()->logicalIndex(n), expected[n]) << n;
    for (int i = 0; i < 4; ++i) // no width given anywhere that applied: all kept
        EXPECT_EQ(v.header()->sectionSize(i), 50 + i) << i;

    View untouched;
    loadColumnLayout(untouched.header(), folder.file(QStringLiteral("missing.cfg")));
    // A file that does not exist leaves the default order in place.
    EXPECT_EQ(untouched.header()->logicalIndex(0), 0);
}
