// The playlist features over the library's real tag reader and file-type tests.
#include "media_fixtures.h"
#include "playlists/hand_in.h"
#include "playlists/library_services.h"
#include "playlists/m3u_list.h"
#include "test_support.h"
#include "text_helpers.h"

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;

namespace {

TEST(PlaylistsOverLibrary, RealTagsReachM3UTitlesPlaylistLinesAndDrops) {
    TempProgramFolder folder;
    const QString song = folder.file(QStringLiteral("music/song.mp3"));
    const QString plain = folder.file(QStringLiteral("music/plain.wav"));
    QDir().mkpath(folder.file(QStringLiteral("music")));
    // The 2.0 and the four metadata pairs are what the checks below expect back: duration 2, the
    // title "A Band - Night", album Nights and only the year 2016 from the date.
    ASSERT_TRUE(makeTone(song, 2.0, {S("-metadata"), S("title=Night"), S("-metadata"), S("artist=A Band"),
                                     S("-metadata"), S("album=Nights"), S("-metadata"), S("date=2016-05-01")}));
    // The checks below expect this file to last 3 seconds and to have no tags, so its title falls
    // back on the file name.
    ASSERT_TRUE(writeBytes(plain, pcmWav(8000, 8000 * 3)));
    const QString notAudio = folder.file(QStringLiteral("music/fake.mp3"));
    // The name ends in .mp3 but the content is not audio; the list still keeps it, with the full
    // file name as title and duration 0.
    ASSERT_TRUE(writeBytes(notAudio, "not audio at all"));

    const FileTypeTests tests(FileTypePatterns::build({}));
    PlaylistServices services = libraryPlaylistServices(&tests);
    // Each label for text number n now reads "T<n>", so the tag columns of the rows below that
    // have no value show T11.
    services.text = [](int n) { return QStringLiteral("T%1").arg(n); };

    const QString list = folder.file(QStringLiteral("music/Mix.m3u"));
    // Bare names with CRLF endings are resolved beside the list's own folder.
    ASSERT_TRUE(writeBytes(list, "song.mp3\r\nplain.wav\r\nfake.mp3\r\n"));
    M3uList m3u(services.m3uEnvironment());
    m3u.LoadFromFile(list);
    // Tagged file gives "artist - title", the untagged wav its base name without extension, the
    // fake file its whole name.
    EXPECT_EQ(m3u.Titles(), L({"A Band - Night", "plain", "fake.mp3"}));
    EXPECT_EQ(m3u.Durations(), L({"2", "3", "0"}));

    // Imports the list into the store under its base name, which is why the rows are then read
    // back under "Mix".
    ASSERT_EQ(openfileM3Uwhensearhing(services, list), StoreResult::Ok);
    const QStringList lines = linesFromRows(services.store.read(S("Mix")).rows);
    // Rows join title, artist, album, a tag column, year, minutes:seconds duration and path with
    // "|"; files without tags put the file name first and T11 in every tag column.
    EXPECT_EQ(lines, QStringList({S("Night|A Band|Nights|T11|2016|0:2|") + song,
                                  S("plain.wav|T11|T11|T11|T11|0:3|") + plain,
                                  S("fake.mp3|T11|T11|T11|T11|0:0|") + notAudio}));

    NowPlayingList nowPlaying;
    OpenPlaylist open;
    DropContext context;
    context.page = DropContext::Page::NowPlaying;
    // Drops two media files and the list itself on the Now Playing page; the expectations below
    // show only the two media files becoming rows.
    WMDropFiles(services, {song, plain, folder.file(QStringLiteral("music/Mix.m3u"))}, context, nowPlaying, open, {});
    EXPECT_EQ(nowPlaying.NowTitles(), L({"Night", "plain"}));
    EXPECT_EQ(nowPlaying.NowArtists(), L({"A Band", ""}));
    EXPECT_EQ(nowPlaying.currentIndex(), 1);
}

} // namespace
