/*
 * Tests how one playlist row is read from and written to its bar-separated text line. Reading
 * covers the seven-field, three-field, bare-path and short forms. Writing covers bars and line
 * breaks stripped from tags. The builders for stream, video and three-field list rows are checked,
 * and so are buildPlaylistLine's fallbacks when a file's tags are missing.
 */
#include "core/text_codec.h"
#include "playlists/playlist_features.h"
#include "playlists/playlist_line.h"

#include "text_helpers.h"

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;

namespace {

// Each case pairs a raw line with the row it must give. A short line leaves its missing trailing
// fields empty, and a lone path takes its file name without the extension as the title.
TEST(PlaylistLine, ReadsEveryVariant) {
    struct Case {
        const char* line;
        PlaylistRow want;
    } cases[] = {
        {"T|A|Al|G|2016|3:5|/m/a.mp3", R("T", "A", "Al", "G", "2016", "3:5", "/m/a.mp3")},
        // The VK list writes three fields: the address is still the path.
        {"Song|Band|https://vk.example/a.mp3",
         R("Song", "Band", "", "", "", "", "https://vk.example/a.mp3")},
        // A path holding "|" is kept whole.
        {"T|A|Al|G|Y|1:0|/m/a|b.mp3", R("T", "A", "Al", "G", "Y", "1:0", "/m/a|b.mp3")},
        {"/m/bare.mp3", R("bare", "", "", "", "", "", "/m/bare.mp3")},
        {"T|A|Al|G", R("T", "A", "Al", "G", "", "", "")},
    };
    for (const Case& c : cases) {
        const PlaylistRow row = PlaylistRow::fromLine(QString::fromUtf8(c.line));
        EXPECT_EQ(row, c.want) << c.line;
    }
}

TEST(PlaylistLine, WritesSevenFieldsWithoutStrayBars) {
    const PlaylistRow row = R("A|B", "C", "D", "E", "F", "1:2", "/p/x|y.mp3");
    // The bar inside the title is dropped ("A|B" becomes "AB"), but the path is the last field and
    // keeps its bar, so reading the line back still finds the whole path.
    EXPECT_EQ(row.toLine(), QStringLiteral("AB|C|D|E|F|1:2|/p/x|y.mp3"));
    EXPECT_EQ(PlaylistRow::fromLine(row.toLine()).path, QStringLiteral("/p/x|y.mp3"));
    // Empty and blank lines give no row, so only the written line is counted.
    EXPECT_EQ(rowsFromLines({QStringLiteral(""), QStringLiteral("  "), row.toLine()}).size(), 1);
}

TEST(PlaylistLine, LineBreaksNeverSplitARow) {
    // Tags with line breaks lose them; a path with one cannot be stored and is left out.
    const QList<PlaylistRow> rows = {R("Two\nLines", "A\r\nB", "Al", "G", "Y", "1:2", "/m/a.mp3"),
                                     R("T", "A", "Al", "G", "Y", "1:0", "/m/bad\nname.mp3"),
                                     R("Last", "A", "Al", "G", "Y", "0:5", "/m/z.mp3")};
    // The row whose path holds a line break is left out when writing, so three rows give two
    // lines.
    const QStringList lines = linesFromRows(rows);
    ASSERT_EQ(lines.size(), 2);
    // The round trip through one joined text and back shows that no line break left in a tag can
    // split a row.
    const QList<PlaylistRow> back = rowsFromLines(splitLines(joinLines(lines)));
    ASSERT_EQ(back.size(), 2);
    // Both "\n" and "\r\n" are removed from tags outright rather than replaced, so "A\r\nB" comes
    // back as "AB".
    EXPECT_EQ(back[0], R("TwoLines", "AB", "Al", "G", "Y", "1:2", "/m/a.mp3"));
    EXPECT_EQ(back[1].path, QStringLiteral("/m/z.mp3"));
    EXPECT_EQ(
        vkPlaylistLine(QStringLiteral("S\r"), QStringLiteral("B\n"), QStringLiteral("https://u\n")),
        QStringLiteral("S|B|https://u"));
}

TEST(PlaylistLine, VariantsOfStreamsAndVideos) {
    // A stream row puts the address in the path field and the third argument in the duration slot.
    // It fills the four middle tag fields with two spaces, and the bar in the name is dropped.
    EXPECT_EQ(
        streamRow(QStringLiteral("Ra|dio"), QStringLiteral("http://r"), QStringLiteral("T268"))
            .toLine(),
        QStringLiteral("Radio|  |  |  |  |T268|http://r"));
    // The page's video row cuts only the last extension, so "clip.one.mkv" gets the title
    // "clip.one". The five fields after the title read "Video file".
    EXPECT_EQ(
        videoPageRow(QStringLiteral("/v/clip.one.mkv")).toLine(),
        QStringLiteral(
            "clip.one|Video file|Video file|Video file|Video file|Video file|/v/clip.one.mkv"));
    // The dialog's video row differs from the page's: "Video" fills the four tag fields, and "/"
    // takes the duration slot.
    EXPECT_EQ(videoDialogRow(QStringLiteral("/v/clip.mp4")).toLine(),
              QStringLiteral("clip|Video|Video|Video|Video|/|/v/clip.mp4"));
    EXPECT_EQ(
        vkPlaylistLine(QStringLiteral("S|x"), QStringLiteral("B"), QStringLiteral("https://u")),
        QStringLiteral("Sx|B|https://u"));
}

TEST(buildPlaylistLine, TagsAndFallbacks) {
    const QString unknown = QStringLiteral("unknown");
    // Duration 3725 seconds is written as 62:5, that is 62 whole minutes and 5 seconds, with no
    // zero padding on the seconds.
    TrackInfo full;
    full.loaded = true;
    full.title = QStringLiteral("Ti|tle");
    full.artist = QStringLiteral("Art");
    full.album = QStringLiteral("Alb");
    full.genre = QStringLiteral("Gen");
    full.year = QStringLiteral("2016");
    full.duration = 3725;
    EXPECT_EQ(buildPlaylistLine(QStringLiteral("/m/a.mp3"), full, unknown).toLine(),
              QStringLiteral("Title|Art|Alb|Gen|2016|62:5|/m/a.mp3"));

    // With no title tag, the fallback title is the whole file name, extensions included
    // ("x.mp3.mp3"). This differs from a bare path read by fromLine, which drops the extension. A
    // duration of 59 seconds is written 0:59.
    TrackInfo bare;
    bare.loaded = true;
    bare.duration = 59;
    EXPECT_EQ(buildPlaylistLine(QStringLiteral("/m/x.mp3.mp3"), bare, unknown).toLine(),
              QStringLiteral("x.mp3.mp3|unknown|unknown|unknown|unknown|0:59|/m/x.mp3.mp3"));

    // A file that cannot be analysed carries nothing of another file.
    EXPECT_EQ(buildPlaylistLine(QStringLiteral("/m/broken.mp3"), TrackInfo{}, unknown).toLine(),
              QStringLiteral("broken.mp3|unknown|unknown|unknown|unknown|0:0|/m/broken.mp3"));
}

} // namespace
