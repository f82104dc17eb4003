/*
 * Checks M3uList against the fixture's table of tags and its extension-based file-type tests,
 * where each media file is a real empty file in a temporary program folder. Each test builds the
 * list from the fixture's M3U environment and then either loads a written body, edits the list in
 * memory or saves it and reads the bytes back. The checks compare Files, Titles and Durations
 * together, because the three lists must stay the same length and describe the same entries after
 * every load, insert, sort, delete and rename. They also cover the loading signals,
 * LastInsertIndex and the text encoding that saving picks.
 */
#include "core/text_codec.h"
#include "playlist_fixture.h"
#include "playlists/m3u_list.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korvex;
using korvex::test::PlaylistFixture;

namespace {

TEST(M3uList, MissingFileRaisesTheDefinedError) {
    PlaylistFixture f;
    M3uList m3u(f.services.m3uEnvironment());
    const QString missing = f.folder.file(QStringLiteral("nope.m3u"));
    try {
        m3u.LoadFromFile(missing);
        FAIL() << "no error raised";
    } catch (const M3UError& e) {
        // The expected text has a carriage return between the message and the missing path.
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("Error : M3U LoadFromFile - File is not Exists\r") + missing);
    }
}

TEST(M3uList, ReadsUtf8WithoutMarkAndCrLfFromAnotherSystem) {
    PlaylistFixture f;
    const QString a = f.touchTagged(QStringLiteral("lists/music/Ночь.mp3"), QStringLiteral("Ночь"),
                                    QStringLiteral("Кино"), 245);
    const QString b = f.touch(QStringLiteral("lists/b.ogg"));
    // Body written on another system: UTF-8 without a byte-order mark, CRLF endings, a backslash
    // separator, a blank line, a comment and a file that does not exist, which must all leave
    // exactly two entries.
    const QByteArray body =
        "#EXTM3U\r\n"
        "#EXTINF:245,\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - \xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C\r\n"
        "music\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.mp3\r\n"
        "\r\n"
        "# a comment\r\n"
        "b.ogg\r\n"
        "gone.mp3\r\n";
    const QString list = f.touch(QStringLiteral("lists/a.m3u8"), body);
    M3uList m3u(f.services.m3uEnvironment());
    // Both spies show that a whole load raises each signal once, not once per entry.
    QSignalSpy before(&m3u, &M3uList::loadStarting);
    QSignalSpy after(&m3u, &M3uList::entriesChanged);
    m3u.LoadFromFile(list);
    EXPECT_EQ(m3u.Files(), QStringList({a, b}));
    // The EXTINF title is kept for the first file; b.ogg has no tags and no info line, so its name
    // is its title and its duration 0.
    EXPECT_EQ(m3u.Titles(), QStringList({QStringLiteral("Кино - Ночь"), QStringLiteral("b.ogg")}));
    EXPECT_EQ(m3u.Durations(), QStringList({QStringLiteral("245"), QStringLiteral("0")}));
    EXPECT_EQ(m3u.LastInsertIndex(), 0);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
}

TEST(M3uList, WindowsPathsFindTheFilesOnTheRealDisk) {
    PlaylistFixture f;
    const QString a = f.touch(QStringLiteral("stick/music/a.mp3"));
    const QString b = f.touch(QStringLiteral("stick/music/Pop/b.mp3"));
    const QString c = f.touch(QStringLiteral("stick/lists/c d.mp3"));
    // Three foreign forms: a rooted backslash path found in the copied tree above the list, a
    // drive path whose tail music/Pop/b.mp3 exists under that tree, and a file address whose
    // decoded tail "c d.mp3" lies beside the list.
    const QString list =
        f.touch(QStringLiteral("stick/lists/win.m3u"),
                "\\music\\a.mp3\r\nE:\\music\\Pop\\b.mp3\r\nfile:///C:/x/c%20d.mp3\r\n");
    M3uList m3u(f.services.m3uEnvironment());
    m3u.LoadFromFile(list);
    EXPECT_EQ(m3u.Files(), QStringList({a, b, c}));
}

TEST(M3uList, SaveWritesRelativePathsAndKeepsTheReadEncoding) {
    PlaylistFixture f;
    const QString a = f.touch(QStringLiteral("lists/sub/a.mp3"));
    const QString outside = f.touch(QStringLiteral("elsewhere/b.mp3"));
    // LF-only body with one entry inside the list's folder and one absolute entry outside it.
    const QString list = f.touch(QStringLiteral("lists/a.m3u"),
                                 "#EXTM3U\n#EXTINF:10,One - A\nsub/a.mp3\n#EXTINF:20,Two - B\n" +
                                     outside.toUtf8() + "\n");
    M3uList m3u(f.services.m3uEnvironment());
    m3u.LoadFromFile(list);
    ASSERT_EQ(m3u.count(), 2);
    ASSERT_TRUE(m3u.SaveToFile(list));
    const QByteArray saved = f.folder.read(QStringLiteral("lists/a.m3u"));
    const DecodedText text = decodeText(saved);
    EXPECT_EQ(text.encoding, TextEncoding::Utf8);
    // Entries inside the list's folder are saved relative with "/", the outside one keeps its
    // absolute path, and the EXTINF lines are kept as read.
    EXPECT_EQ(
        splitLines(text.text),
        QStringList({QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:10,One - A"),
                     QStringLiteral("sub/a.mp3"), QStringLiteral("#EXTINF:20,Two - B"), outside}));
    // The list was read with LF endings but is written with CRLF.
    EXPECT_TRUE(saved.contains("\r\n"));

    // A list that was never read from a file is written as UTF-16 with a byte-order mark.
    M3uList fresh(f.services.m3uEnvironment());
    fresh.Add(a);
    const QString out = f.folder.file(QStringLiteral("lists/new.m3u"));
    ASSERT_TRUE(fresh.SaveToFile(out));
    EXPECT_EQ(decodeText(f.folder.read(QStringLiteral("lists/new.m3u"))).encoding,
              TextEncoding::Utf16LE);
    // Reading the UTF-16 file back must give the same entry, so the byte-order mark is honoured on
    // load.
    M3uList back(f.services.m3uEnvironment());
    back.LoadFromFile(out);
    EXPECT_EQ(back.Files(), QStringList({a}));
}

TEST(M3uList, EditsKeepTheThreeListsAligned) {
    PlaylistFixture f;
    const QString a =
        f.touchTagged(QStringLiteral("a.mp3"), QStringLiteral("Zed"), QStringLiteral("X"), 30);
    const QString b =
        f.touchTagged(QStringLiteral("b.mp3"), QStringLiteral("Alpha"), QStringLiteral("X"), 300);
    const QString c =
        f.touchTagged(QStringLiteral("c.mp3"), QStringLiteral("Mid"), QStringLiteral("X"), 5);
    M3uList m3u(f.services.m3uEnvironment());
    // A file that does not exist is not added, which is why the count stays 1 after the second
    // Add.
    m3u.Add(a, false);
    m3u.Add(f.folder.file(QStringLiteral("missing.mp3")), false);
    EXPECT_EQ(m3u.count(), 1);
    // Inserting at 0 records 0 as the last insert index.
    m3u.Insert(0, b);
    EXPECT_EQ(m3u.LastInsertIndex(), 0);
    m3u.Insert(99, c); // out of range: appended
    EXPECT_EQ(m3u.Files(), QStringList({b, a, c}));

    // Sorting by duration ascending moves titles and durations along with the files: 5, 30, 300
    // puts c, a, b in that order.
    m3u.sortByDuration();
    EXPECT_EQ(m3u.Files(), QStringList({c, a, b}));
    EXPECT_EQ(m3u.Durations(),
              QStringList({QStringLiteral("5"), QStringLiteral("30"), QStringLiteral("300")}));
    // Titles are compared whole; all share the artist X, so the title part decides. After a sort
    // the last insert index is reset to -1.
    m3u.sortByTitle();
    EXPECT_EQ(m3u.Titles(), QStringList({QStringLiteral("X - Alpha"), QStringLiteral("X - Mid"),
                                         QStringLiteral("X - Zed")}));
    EXPECT_EQ(m3u.Files(), QStringList({b, c, a}));
    EXPECT_EQ(m3u.LastInsertIndex(), -1);

    m3u.Delete(7); // ignored
    // With b, a, c after the title sort left as b, c, a, index 1 removes c.
    m3u.Delete(1);
    EXPECT_EQ(m3u.Files(), QStringList({b, a}));
    EXPECT_EQ(m3u.Titles().size(), 2);

    const QString renamed = f.folder.file(QStringLiteral("renamed.mp3"));
    // Rename moves the file on disk as well as the entry; renaming again to the same name returns
    // false.
    EXPECT_TRUE(m3u.Rename(1, renamed));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(m3u.Files()[1], renamed);
    EXPECT_FALSE(m3u.Rename(1, renamed));
}

TEST(M3uList, AddFilesReadsABodyWithoutAFile) {
    PlaylistFixture f;
    const QString a = f.touch(QStringLiteral("a.mp3"));
    M3uList m3u(f.services.m3uEnvironment());
    // An EXTINF line gives the title for the path after it; the http address is kept without a
    // disk check, and the last insert index points at it, 1.
    m3u.AddFiles({QStringLiteral("#EXTINF:7,A - B"), a, QStringLiteral("http://s/x")});
    EXPECT_EQ(m3u.Files(), QStringList({a, QStringLiteral("http://s/x")}));
    EXPECT_EQ(m3u.Titles()[0], QStringLiteral("A - B"));
    EXPECT_EQ(m3u.LastInsertIndex(), 1);
}

} // namespace
