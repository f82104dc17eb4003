/*
 * Tests the named playlist store and the features built on it. The store side covers creating,
 * renaming, removing and exporting lists whose names compare without letter case, and refusing
 * names unsafe as file names. It also covers adding lines at the top while keeping a list's text
 * encoding. The feature side turns M3U files, library folders, imported files, newly found music
 * and the now-playing list into stored playlists. Each test builds its own PlaylistFixture, so no
 * state is carried between tests.
 */
#include "core/settings.h"
#include "core/text_codec.h"
#include "playlist_fixture.h"
#include "playlists/m3u_list.h"
#include "playlists/playlist_features.h"

#include <QDirIterator>
#include "text_helpers.h"

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;
using korvex::test::PlaylistFixture;

namespace {

// Builds one row per title with fixed tags, a 1:0 duration and the path "/m/<title>", so rows
// differ only by title and path.
QList<PlaylistRow> someRows(std::initializer_list<const char*> titles) {
    QList<PlaylistRow> rows;
    for (const char* t : titles)
        rows.append(R(t, "a", "b", "c", "d", "1:0", QStringLiteral("/m/") + S(t)));
    return rows;
}

// Gives the titles in row order, so tests can check both the content and the order of a list.
QStringList titlesOf(const QList<PlaylistRow>& rows) {
    QStringList titles;
    for (const PlaylistRow& r : rows)
        titles.append(r.title);
    return titles;
}

TEST(PlaylistStore, CreateRenameDeleteWithNamesWithoutCase) {
    PlaylistFixture f;
    PlaylistStore& store = f.services.store;
    EXPECT_EQ(store.create(QStringLiteral("Rock")), StoreResult::Ok);
    // A newly created list is written as UTF-16LE.
    EXPECT_EQ(decodeText(f.folder.read(QStringLiteral("PlayLists/Rock.zpl"))).encoding, TextEncoding::Utf16LE);
    // The clash check ignores letter case, so "rOCK" collides with "Rock".
    EXPECT_EQ(store.create(QStringLiteral("rOCK")), StoreResult::NameExists);
    // A name made only of blanks counts as empty, not as unsafe.
    EXPECT_EQ(store.create(QStringLiteral("   ")), StoreResult::EmptyName);
    EXPECT_EQ(store.create(QStringLiteral("Jazz")), StoreResult::Ok);
    // Names come back sorted, not in the order of creation: "Rock" was made before "Jazz".
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Jazz"), QStringLiteral("Rock")}));

    // Both the source and the target names are matched without letter case.
    EXPECT_EQ(store.rename(QStringLiteral("jazz"), QStringLiteral("ROCK")), StoreResult::NameExists);
    EXPECT_EQ(store.rename(QStringLiteral("Jazz"), QStringLiteral("Blues")), StoreResult::Ok);
    // Changing only the letter case of a name is a rename, not a clash.
    EXPECT_EQ(store.rename(QStringLiteral("rock"), QStringLiteral("ROCK")), StoreResult::Ok);
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("Blues"), QStringLiteral("ROCK")}));
    // Renaming a list that does not exist gives NotFound.
    EXPECT_EQ(store.rename(QStringLiteral("Nope"), QStringLiteral("X")), StoreResult::NotFound);

    // Removing also matches the name without letter case ("blues" finds "Blues").
    EXPECT_EQ(store.remove(QStringLiteral("blues")), StoreResult::Ok);
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("ROCK")}));

    const QString out = f.folder.file(QStringLiteral("export"));
    QDir().mkpath(out);
    // exportAll overwrites a file of the same name in the target folder and returns the number of
    // lists it wrote, here 1.
    f.folder.write(QStringLiteral("export/ROCK.zpl"), "old");
    EXPECT_EQ(store.exportAll(out), 1);
    EXPECT_EQ(f.folder.read(QStringLiteral("export/ROCK.zpl")), f.folder.read(QStringLiteral("PlayLists/ROCK.zpl")));
}

TEST(PlaylistStore, UnsafeNamesAreRefusedAndWriteNothingOutside) {
    PlaylistFixture f;
    PlaylistStore& store = f.services.store;
    // Each one is refused: path steps and separators, reserved device names with or without an
    // extension, a control character, characters barred from file names, and a trailing dot or
    // space.
    const char* unsafe[] = {"../evil", "..", ".", "a/b", "a\\b", "con", "LPT1.txt", "tab\there",
                            "what?", "x:y", "pipe|name", "trailing.", "trailing "};
    for (const char* name : unsafe) {
        const QString n = QString::fromUtf8(name);
        EXPECT_EQ(store.create(n), StoreResult::UnsafeName) << name;
        EXPECT_EQ(store.write(n, someRows({"x"})), StoreResult::UnsafeName) << name;
        // Saving the now-playing list runs the same name check as the store.
        EXPECT_EQ(saveNowPlayingAsPlaylist(f.services, {QStringLiteral("/m/a.mp3")}, n), StoreResult::UnsafeName) << name;
    }
    // A name of 201 characters is too long.
    EXPECT_EQ(store.create(QString(201, u'x')), StoreResult::UnsafeName);
    // The "../evil" attempts wrote nothing beside the store's folder.
    EXPECT_FALSE(QFileInfo::exists(f.folder.file(QStringLiteral("evil.zpl"))));
    EXPECT_TRUE(store.names().isEmpty());
    // Names taken from outside files are made safe instead.
    EXPECT_EQ(sanitizePlaylistName(QStringLiteral("a:b?c")), QStringLiteral("a_b_c"));
    // When nothing safe is left after cleaning, the result is an empty string.
    EXPECT_EQ(sanitizePlaylistName(QStringLiteral("..")), QString());
    // A reserved device name gets an underscore in front instead of being refused.
    EXPECT_EQ(sanitizePlaylistName(QStringLiteral("nul")), QStringLiteral("_nul"));
    // Non-Latin letters and symbols are allowed in names.
    EXPECT_EQ(store.create(QStringLiteral("Мой список ♫")), StoreResult::Ok);
}

TEST(PlaylistStore, AddingLinesPutsThemFirstAndKeepsTheEncoding) {
    PlaylistFixture f;
    // A UTF-8 list made elsewhere stays UTF-8 when lines are added.
    f.touch(QStringLiteral("PlayLists/Mix.zpl"), encodeText(joinLines(linesFromRows(someRows({"c", "d", "e"}))), TextEncoding::Utf8));
    // "mix" finds the file "Mix.zpl". The new rows go before the old ones.
    ASSERT_EQ(addLinesToPlaylist(f.services.store, QStringLiteral("mix"), someRows({"a", "b"})), StoreResult::Ok);
    const PlaylistFile mix = f.services.store.read(QStringLiteral("Mix"));
    EXPECT_EQ(titlesOf(mix.rows), L({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(mix.encoding, TextEncoding::Utf8);

    // A legacy code-page list cannot hold every title: it is written as UTF-16.
    f.touch(QStringLiteral("PlayLists/Old.zpl"), "\xcf\xf0\xe8|a|b|c|d|1:0|/m/x\r\n");
    // The added title cannot be stored in the list's legacy code page, so the whole file is
    // rewritten in UTF-16LE, and the old title is kept as it was decoded.
    ASSERT_EQ(addLinesToPlaylist(f.services.store, QStringLiteral("Old"), someRows({"\xe2\x99\xab"})), StoreResult::Ok);
    const PlaylistFile old = f.services.store.read(QStringLiteral("Old"));
    EXPECT_EQ(old.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(titlesOf(old.rows), QStringList({QStringLiteral("♫"), QStringLiteral("При")}));

    // Adding to a list that does not exist gives NotFound; it does not create the list.
    EXPECT_EQ(addLinesToPlaylist(f.services.store, QStringLiteral("None"), someRows({"a"})), StoreResult::NotFound);
}

TEST(PlaylistFeatures, ConvertsM3UIntoAPlaylist) {
    PlaylistFixture f;
    const QString a = f.touchTagged(QStringLiteral("music/a.mp3"), QStringLiteral("Song"), QStringLiteral("Band"), 185);
    // An upper-case ".M3U" extension is accepted, and the playlist takes the file name without its
    // extension.
    const QString list = f.touch(QStringLiteral("music/Road Trip.M3U"),
                                 "#EXTM3U\n#EXTINF:185,Band - Song\na.mp3\n#EXTINF:-1,Ra|dio\nhttp://r.example/x\n");
    ASSERT_EQ(openfileM3Uwhensearhing(f.services, list), StoreResult::Ok);
    const PlaylistFile p = f.services.store.read(QStringLiteral("Road Trip"));
    ASSERT_EQ(p.rows.size(), 2);
    // Title and artist come from the file's tags, not from the #EXTINF text. Album, genre and year
    // are the fixture's, and 185 seconds is written 3:5.
    EXPECT_EQ(p.rows[0].toLine(), QStringLiteral("Song|Band|Album|Genre|2016|3:5|") + a);
    // The address entry becomes a stream row, and the bar in its #EXTINF name is dropped.
    EXPECT_EQ(p.rows[1].toLine(), QStringLiteral("Radio|  |  |  |  |T268|http://r.example/x"));
    EXPECT_EQ(p.encoding, TextEncoding::Utf16LE);
    // A file without the M3U extension gives WrongType, but a missing M3U throws M3UError instead
    // of returning a result.
    EXPECT_EQ(openfileM3Uwhensearhing(f.services, f.touch(QStringLiteral("x.txt"))), StoreResult::WrongType);
    EXPECT_THROW(openfileM3Uwhensearhing(f.services, f.folder.file(QStringLiteral("gone.m3u"))), M3UError);
}

TEST(PlaylistFeatures, ImportsPlaylistsOfLibraryFoldersOnce) {
    PlaylistFixture f;
    f.services.store.create(QStringLiteral("Existing"));
    f.touch(QStringLiteral("lib/a.mp3"));
    f.touch(QStringLiteral("lib/deep/x/Party.m3u"), "../../a.mp3\n");
    f.touch(QStringLiteral("lib/existing.m3u"), "a.mp3\n");
    f.touch(QStringLiteral("lib/Saved.zpl"), "T|A|B|C|D|1:0|/m/z.mp3\r\n");
    f.touch(QStringLiteral("lib2/party.zpl"), "T|A|B|C|D|1:0|/m/z.mp3\r\n");
    // The missing third folder is skipped without an error.
    const QStringList imported = updatep3uplaylist(
        f.services, {f.folder.file(QStringLiteral("lib")), f.folder.file(QStringLiteral("lib2")), f.folder.file(QStringLiteral("missing"))});
    // Only one of the two lists named "party" (compared without case) is taken. existing.m3u
    // leaves the stored Existing list alone, so it stays empty.
    EXPECT_EQ(imported, QStringList({QStringLiteral("Saved"), QStringLiteral("Party")}));
    EXPECT_EQ(f.services.store.read(QStringLiteral("party")).rows.size(), 1);
    EXPECT_TRUE(f.services.store.read(QStringLiteral("Existing")).rows.isEmpty());
}

TEST(PlaylistFeatures, ImportAsksBeforeReplacing) {
    PlaylistFixture f;
    f.services.store.write(QStringLiteral("Mine"), someRows({"old"}));
    const QString file = f.touch(QStringLiteral("in/mine.zpl"), "new|a|b|c|d|1:0|/m/n\r\n");
    QStringList asked;
    // When the question callback answers false, the result is Cancelled and the stored rows stay
    // as they were.
    EXPECT_EQ(importPlaylist(f.services, file, [&](const QString& q) { asked << q; return false; }), StoreResult::Cancelled);
    EXPECT_EQ(titlesOf(f.services.store.read(QStringLiteral("Mine")).rows), L({"old"}));
    EXPECT_EQ(importPlaylist(f.services, file, [&](const QString& q) { asked << q; return true; }), StoreResult::Ok);
    EXPECT_EQ(titlesOf(f.services.store.read(QStringLiteral("Mine")).rows), L({"new"}));
    // The callback is asked on each clash, once per import and with the same text each time.
    EXPECT_EQ(asked, QStringList({QStringLiteral("T360"), QStringLiteral("T360")}));
    // The file "mine.zpl" matched "Mine" without letter case, so it replaced that list and no
    // second list was made.
    EXPECT_EQ(f.services.store.names(), QStringList({QStringLiteral("Mine")}));
}

TEST(PlaylistFeatures, NewMusicPlaylistSkipsKnownPathsAndHoldsTheLimit) {
    PlaylistFixture f;
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << f.touch(QStringLiteral("new/%1.mp3").arg(i));
    NewMusicOptions unlimited;
    // A path given twice in one call is added once, so the count is 2.
    EXPECT_EQ(addNewMusic(f.services, {paths[0], paths[0], paths[1]}, unlimited), 2);
    EXPECT_EQ(f.services.store.read(QStringLiteral("T141")).rows.size(), 2);
    // A path already in the new-music list is not added again.
    EXPECT_EQ(addNewMusic(f.services, {paths[1]}, unlimited), 0);

    NewMusicOptions limited;
    limited.limitOn = true;
    limited.limit = 3;
    // With a limit of 3 and 2 rows present there is room for one more, so only paths[2] is added.
    EXPECT_EQ(addNewMusic(f.services, {paths[2], paths[3], paths[4]}, limited), 1);
    EXPECT_EQ(f.services.store.read(QStringLiteral("T141")).rows.size(), 3);
    // A playlist already past a lowered limit gets nothing more and keeps its lines.
    limited.limit = 2;
    // The list already has 3 rows, more than the new limit of 2. It gets nothing more, and it is
    // not trimmed either.
    EXPECT_EQ(addNewMusic(f.services, {paths[4]}, limited), 0);
    EXPECT_EQ(f.services.store.read(QStringLiteral("T141")).rows.size(), 3);

    PositionalList parmetr;
    parmetr.setLines(QStringList(44, QStringLiteral("0")));
    parmetr.setValue(Setting::LimitNewMusic, QStringLiteral("1"));
    EXPECT_TRUE(NewMusicOptions::fromSettings(parmetr).limitOn);
    EXPECT_EQ(NewMusicOptions::fromSettings(parmetr).limit, 1);   // 0 counts as 1
}

TEST(PlaylistFeatures, SavesTheNowPlayingList) {
    PlaylistFixture f;
    const QString a = f.touchTagged(QStringLiteral("a.mp3"), QStringLiteral("S"), QStringLiteral("B"), 60);
    // An empty list or an empty name is refused, and neither refusal creates a playlist.
    EXPECT_EQ(saveNowPlayingAsPlaylist(f.services, {}, QStringLiteral("X")), StoreResult::NothingToSave);
    EXPECT_EQ(saveNowPlayingAsPlaylist(f.services, {a}, QString()), StoreResult::EmptyName);
    EXPECT_TRUE(f.services.store.names().isEmpty());
    // The stream address becomes a stream row whose title is the address itself. The third path
    // gives no line at all.
    ASSERT_EQ(saveNowPlayingAsPlaylist(f.services, {a, QStringLiteral("http://s/1"), QStringLiteral("/x/cs3/y.mp3")},
                                       QStringLiteral("Now")), StoreResult::Ok);
    const QStringList lines = linesFromRows(f.services.store.read(QStringLiteral("Now")).rows);
    EXPECT_EQ(lines, QStringList({QStringLiteral("S|B|Album|Genre|2016|1:0|") + a,
                                  QStringLiteral("http://s/1|  |  |  |  |T268|http://s/1")}));
}

} // namespace
