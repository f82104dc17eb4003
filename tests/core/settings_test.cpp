/*
 * Checks how ProgramSettings loads and saves the line-per-setting files under zunosys against the
 * shipped defaults. Loading fills a missing or short parfile.ini from those defaults while keeping
 * the lines it already has, and saving writes them back as UTF-16LE. saveAll runs the caller's
 * hooks in a fixed order before writing. The window state the hooks report decides whether
 * size.ini and the maximized line change.
 */
#include "core/settings.h"

#include "core/program_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvex;

namespace {
QByteArray utf16File(const QStringList& lines) {
    // Joins the lines and encodes them as UTF-16LE, the encoding the loader reports for
    // parfile.ini, as the check after the first loadCore shows.
    return encodeText(joinLines(lines), TextEncoding::Utf16LE);
}
} // namespace

TEST(Settings, ShippedDefaultsSatisfyTheTables) {
    const QStringList par = shippedDefaultLines(QStringLiteral("zunosys/parfile.ini"));
    // At least Setting::Count lines, so every setting indexed by the enum has a shipped value to
    // fall back on.
    ASSERT_GE(par.size(), Setting::Count);
    EXPECT_EQ(par[Setting::StartArgument], QStringLiteral("00"));
    EXPECT_GE(shippedDefaultLines(QStringLiteral("zunosys/fon/fon.ini")).size(), Look::Count);
}

TEST(Settings, FlagsAreOnOnlyForExactlyOne) {
    PositionalList list;
    const QStringList values = {QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral(" 1"),
                                QStringLiteral("1 "), QString(), QStringLiteral("0"),
                                QStringLiteral("true")};
    list.setLines(values);
    // Only the exact text "1" is on. A space on either side, "yes", "true", empty and "0" are all
    // off, and an index past the end reads as off.
    EXPECT_TRUE(list.flag(0));
    for (int i = 1; i < values.size(); ++i)
        EXPECT_FALSE(list.flag(i)) << values[i].toStdString();
    EXPECT_FALSE(list.flag(99));
}

TEST(Settings, MissingShortOrMalformedFilesStartFromTheDefaults) {
    test::TempProgramFolder folder;
    QFile::remove(folder.file(QStringLiteral("zunosys/parfile.ini")));
    ProgramSettings s;
    s.loadCore();
    // With the file gone, loadCore takes every line from the shipped defaults.
    EXPECT_EQ(s.parmetr.size(), shippedDefaultLines(QStringLiteral("zunosys/parfile.ini")).size());
    EXPECT_EQ(s.parmetr.encoding(), TextEncoding::Utf16LE);

    // A file cut short keeps its own lines and gets the rest; a number line with no number
    // reads as the shipped number; a line nobody understands is written back unchanged.
    QStringList shortFile(12, QStringLiteral("0"));
    shortFile[5] = QStringLiteral("kept as it is");
    shortFile[10] = QStringLiteral("loud");
    folder.write(QStringLiteral("zunosys/parfile.ini"), utf16File(shortFile));
    s.loadCore();
    ASSERT_GE(s.parmetr.size(), Setting::Count);
    EXPECT_EQ(s.parmetr.value(5), QStringLiteral("kept as it is"));
    EXPECT_EQ(s.parmetr.value(10), QStringLiteral("loud"));
    // Index 10 still holds "loud" for writing back, while the number read for VolumeStep is the
    // shipped one.
    EXPECT_EQ(s.parmetr.intValue(Setting::VolumeStep),
              shippedDefaultLines(QStringLiteral("zunosys/parfile.ini"))[10].toInt());
    // The twelve lines written are "0" apart from indexes 5 and 10, so "00" here shows
    // StartArgument lies past them and came from the defaults.
    EXPECT_EQ(s.parmetr.value(Setting::StartArgument), QStringLiteral("00"));
    // An index past the end is refused and does not grow the list, as the size check next
    // confirms.
    EXPECT_FALSE(s.parmetr.setValue(500, QStringLiteral("x")));
    EXPECT_EQ(s.parmetr.size(), shippedDefaultLines(QStringLiteral("zunosys/parfile.ini")).size());

    // Empty hooks are enough to write parfile.ini. The lines the loader did not understand go back
    // unchanged and in UTF-16LE.
    ASSERT_TRUE(s.saveAll({}));
    TextList back;
    ASSERT_TRUE(readTextFile(folder.file(QStringLiteral("zunosys/parfile.ini")), back));
    EXPECT_EQ(back.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(back.lines[5], QStringLiteral("kept as it is"));
    EXPECT_EQ(back.lines[10], QStringLiteral("loud"));
}

TEST(Settings, SaveRoutineFollowsTheWindowState) {
    test::TempProgramFolder folder;
    ProgramSettings s;
    s.loadCore();
    s.loadLook();
    s.loadRest();
    const QByteArray sizeBefore = folder.read(QStringLiteral("zunosys/size.ini"));

    std::vector<QString> order;
    ProgramSettings::SaveHooks hooks;
    hooks.saveEqualizer = [&] { order.push_back(QStringLiteral("eq")); };
    hooks.saveColumnLayouts = [&] { order.push_back(QStringLiteral("columns")); };
    hooks.windowState = [] { return WindowState::Maximized; };
    hooks.normalGeometry = [] { return QRect(10, 20, 300, 400); };
    hooks.collectControls = [&](ProgramSettings& p) {
        order.push_back(QStringLiteral("controls"));
        p.parmetr.setValue(Setting::VolumeStep, QStringLiteral("3"));
    };
    ASSERT_TRUE(s.saveAll(hooks));
    // The equalizer, column and control hooks run in that order, so the VolumeStep set in
    // collectControls is part of what gets written.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("eq"), QStringLiteral("columns"),
                                           QStringLiteral("controls")}));
    // A maximized window leaves size.ini exactly as it was.
    EXPECT_EQ(folder.read(QStringLiteral("zunosys/size.ini")), sizeBefore);
    s.loadCore();
    EXPECT_EQ(s.parmetr.value(Setting::Maximized), QStringLiteral("1"));
    EXPECT_EQ(s.parmetr.value(Setting::VolumeStep), QStringLiteral("3"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("zunosys/VKpar.ini"))));
    EXPECT_EQ(folder.read(QStringLiteral("zunosys/sizelist.ini")), QByteArray());

    hooks.windowState = [] { return WindowState::Normal; };
    ASSERT_TRUE(s.saveAll(hooks));
    // QRect(10, 20, 300, 400) is stored as top, left, height, width: 20, 10, 400, 300, each
    // followed by CRLF.
    EXPECT_EQ(folder.read(QStringLiteral("zunosys/size.ini")), QByteArray("20\r\n10\r\n400\r\n300\r\n"));
    s.loadCore();
    s.loadRest();
    EXPECT_EQ(s.parmetr.value(Setting::Maximized), QStringLiteral("0"));
    // Reading size.ini back through loadRest rebuilds the same rectangle.
    EXPECT_EQ(s.windowRect, QRect(10, 20, 300, 400));

    // Full screen writes neither the size nor line 28.
    s.parmetr.setValue(Setting::Maximized, QStringLiteral("x"));
    hooks.windowState = [] { return WindowState::FullScreen; };
    hooks.normalGeometry = [] { return QRect(1, 1, 1, 1); };
    ASSERT_TRUE(s.saveAll(hooks));
    EXPECT_EQ(folder.read(QStringLiteral("zunosys/size.ini")), QByteArray("20\r\n10\r\n400\r\n300\r\n"));
    s.loadCore();
    // Storing "x" beforehand shows that full screen leaves the maximized value untouched rather
    // than writing 0 or 1.
    EXPECT_EQ(s.parmetr.value(Setting::Maximized), QStringLiteral("x"));
}

TEST(Settings, VkParIsWrittenOnlyWhenItExists) {
    test::TempProgramFolder folder;
    folder.write(QStringLiteral("zunosys/VKpar.ini"), QByteArray("48\r\n/music/vk\r\ntoken\r\n"));
    ProgramSettings s;
    s.loadCore();
    s.loadRest();
    ASSERT_TRUE(s.hasVkPar);
    EXPECT_EQ(s.vkPar.value(1), QStringLiteral("/music/vk"));
    ASSERT_TRUE(s.saveAll({}));
    TextList back;
    ASSERT_TRUE(readTextFile(folder.file(QStringLiteral("zunosys/VKpar.ini")), back));
    // The file was written as single-byte text yet comes back UTF-16LE, so this save does not keep
    // the encoding it read.
    EXPECT_EQ(back.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(back.lines.value(1), QStringLiteral("/music/vk"));
}

TEST(Settings, FindFoldersKeepOnlyExistingOnes) {
    test::TempProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("music")));
    folder.write(QStringLiteral("zunosys/findfolder.ini"),
                 (folder.file(QStringLiteral("music")) + QStringLiteral("\r\n/no/such/folder\r\n\r\n")).toUtf8());
    ProgramSettings s;
    s.loadRest();
    // Of the three lines, the missing folder and the empty line are dropped, leaving only the
    // folder that exists.
    EXPECT_EQ(s.existingFindFolders(), QStringList{folder.file(QStringLiteral("music"))});
    // Names and patterns must line up in number, and loadRest must leave at least one of each.
    EXPECT_EQ(s.webNames.size(), s.webPatterns.size());
    EXPECT_FALSE(s.webNames.isEmpty());
}
