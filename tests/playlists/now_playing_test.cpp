/*
 * Checks NowPlayingList, which keeps the rows of the queue in parallel lists of titles, artists,
 * durations and paths together with a current index. Rows are added one by one, queued after the
 * current entry or replaced as a whole, and each edit must keep every list the same length and the
 * current index on the same row. advance chooses the next step from the shuffle and repeat flags
 * through a random source that can be replaced, and reports its choice through playRequested and
 * stopRequested. Spies on those signals and on rowRemoved check what the list asks the player to
 * do.
 */
#include "playlists/now_playing.h"

#include <QSignalSpy>
#include "text_helpers.h"

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;

namespace {

// Fills a row in declaration order: title, artist, three empty fields, duration "1:0" and a path
// built from the title, so equal titles give equal paths.
PlaylistRow row(const char* title) {
    const QString t = QString::fromUtf8(title);
    return {t, QStringLiteral("artist ") + t, QString(), QString(), QString(), QStringLiteral("1:0"),
            QStringLiteral("/m/") + t + QStringLiteral(".mp3")};
}

// Only title, artist, duration and path reach the list; the other row fields are dropped.
void fill(NowPlayingList& list, std::initializer_list<const char*> titles) {
    for (const char* t : titles) {
        const PlaylistRow r = row(t);
        list.append(r.title, r.artist, r.duration, r.path);
    }
}

// The five lists must stay the same length and describe the same rows.
void expectAligned(const NowPlayingList& list) {
    EXPECT_EQ(list.NowTitles().size(), list.count());
    EXPECT_EQ(list.NowArtists().size(), list.count());
    EXPECT_EQ(list.NowDurations().size(), list.count());
    // Two path accessors are compared, so each must describe the same rows.
    EXPECT_EQ(list.NowPaths(), list.Listplaingfile());
}

TEST(NowPlaying, QueueNextInsertsAfterTheCurrentEntryInReverse) {
    NowPlayingList list;
    fill(list, {"0", "1", "2", "3", "4", "5"});
    list.setCurrentIndex(4);
    // Rows queued after current row 4 end up in reverse, B before A, and the current index stays
    // on row 4.
    list.queueNext({row("A"), row("B")});
    EXPECT_EQ(list.NowTitles(), L({"0", "1", "2", "3", "4", "B", "A", "5"}));
    EXPECT_EQ(list.currentIndex(), 4);
    expectAligned(list);

    NowPlayingList empty;
    // With nothing current, the queued rows are added in the order given.
    empty.queueNext({row("A"), row("B")});
    EXPECT_EQ(empty.NowTitles(), L({"A", "B"}));
}

TEST(NowPlaying, AdvanceTable) {
    struct Case {
        const char* name;
        int size;
        int current;
        bool shuffle;
        bool repeat;
        int random;
        NowPlayingList::Advance want;
        int wantPlayed;   // -1: nothing played
        bool wantStop;
    } cases[] = {
        {"next", 3, 0, false, false, 0, NowPlayingList::Advance::PlayNext, 1, false},
        {"stop after the last", 3, 2, false, false, 0, NowPlayingList::Advance::StopAtEnd, -1, true},
        {"repeat replays", 3, 1, false, true, 0, NowPlayingList::Advance::Replay, 1, true},
        {"repeat on the last entry", 3, 2, false, true, 0, NowPlayingList::Advance::Replay, 2, true},
        {"shuffle picks the random entry", 5, 1, true, false, 3, NowPlayingList::Advance::PlayRandom, 3, false},
        {"shuffle on one entry plays it again", 1, 0, true, false, 0, NowPlayingList::Advance::PlayRandom, 0, false},
        {"nothing current plays the first", 2, -1, false, false, 0, NowPlayingList::Advance::PlayNext, 0, false},
        {"empty list", 0, -1, true, false, 0, NowPlayingList::Advance::Nothing, -1, false},
    };
    for (const Case& c : cases) {
        NowPlayingList list;
        for (int i = 0; i < c.size; ++i)
            list.append(QString::number(i), {}, {}, QStringLiteral("/m/%1").arg(i));
        list.setCurrentIndex(c.current);
        list.setShuffle(c.shuffle);
        list.setRepeat(c.repeat);
        int asked = -1;
        // The stub returns the case's random value and records the range it was asked for.
        list.setRandomSource([&](int n) { asked = n; return c.random; });
        QSignalSpy played(&list, &NowPlayingList::playRequested);
        QSignalSpy stopped(&list, &NowPlayingList::stopRequested);
        EXPECT_EQ(list.advance(), c.want) << c.name;
        if (c.wantPlayed < 0) {
            EXPECT_EQ(played.count(), 0) << c.name;
        } else {
            ASSERT_EQ(played.count(), 1) << c.name;
            EXPECT_EQ(played[0][0].toInt(), c.wantPlayed) << c.name;
            EXPECT_EQ(played[0][1].toString(), QStringLiteral("/m/%1").arg(c.wantPlayed)) << c.name;
            EXPECT_EQ(list.currentIndex(), c.wantPlayed) << c.name;
        }
        // Repeat both replays the current row and signals stop; stopping after the last row plays
        // nothing.
        EXPECT_EQ(stopped.count() > 0, c.wantStop) << c.name;
        if (c.shuffle && c.size > 0) {
            // For shuffle the draw covers the whole list: 5 rows give a range of 5, with no
            // exclusion of the current row.
            EXPECT_EQ(asked, c.size) << c.name;   // drawn over the whole list
        }
    }
}

TEST(NowPlaying, ShuffleAndRepeatExcludeEachOther) {
    NowPlayingList list;
    list.setShuffle(true);
    // Turning repeat on clears shuffle, and turning shuffle on again clears repeat.
    list.setRepeat(true);
    EXPECT_FALSE(list.shuffle());
    list.setShuffle(true);
    EXPECT_FALSE(list.repeat());
}

TEST(NowPlaying, RemovingRows) {
    NowPlayingList list;
    fill(list, {"a", "b", "a", "c"});
    QSignalSpy removed(&list, &NowPlayingList::rowRemoved);
    // The second "a" goes, not the first entry with the same path.
    list.removeAt(2);
    EXPECT_EQ(list.NowTitles(), L({"a", "b", "c"}));
    // Removing row 2 leaves the current index at 1.
    EXPECT_EQ(list.currentIndex(), 1);
    expectAligned(list);
    list.removeAt(0);
    // Removing a row before the current one moves the current index back from 1 to 0.
    EXPECT_EQ(list.currentIndex(), 0);
    // One rowRemoved per removal.
    EXPECT_EQ(removed.count(), 2);

    NowPlayingList one;
    fill(one, {"only"});
    one.setCurrentIndex(0);
    one.removeAt(0);
    EXPECT_TRUE(one.isEmpty());
    // Removing the only row leaves no current row and an empty current path.
    EXPECT_EQ(one.currentIndex(), -1);
    EXPECT_EQ(one.currentPath(), QString());
    expectAligned(one);
}

TEST(NowPlaying, ReplacingPlaysTheFirstRowWithTheChosenPath) {
    NowPlayingList list;
    fill(list, {"old"});
    QSignalSpy played(&list, &NowPlayingList::playRequested);
    // Chosen index 3 is the second "y", whose path first appears at row 1, so the current index
    // becomes 1 and one play is requested.
    list.replaceAndPlay({row("x"), row("y"), row("z"), row("y")}, 3);
    EXPECT_EQ(list.NowTitles(), L({"x", "y", "z", "y"}));
    EXPECT_EQ(list.currentIndex(), 1);
    ASSERT_EQ(played.count(), 1);

    // The video grid's files show their names.
    list.replaceFromVideoGridAndPlay({QStringLiteral("/v/a.mkv"), QStringLiteral("/v/b.mp4")}, 1);
    EXPECT_EQ(list.NowTitles(), L({"a", "b"}));
    EXPECT_EQ(list.NowArtists(), L({"", ""}));
    EXPECT_EQ(list.currentIndex(), 1);
    expectAligned(list);

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST(NowPlaying, OpenUrlAndVkMarkers) {
    NowPlayingList list;
    // An empty address adds nothing; the real one gets the artist "URL" and an empty duration.
    list.appendUrl(QString());
    list.appendUrl(QStringLiteral("http://s/1"));
    EXPECT_EQ(list.NowArtists(), QStringList({QStringLiteral("URL")}));
    EXPECT_EQ(list.NowDurations(), QStringList({QString()}));
    // The pair holds two optional markers: an https address gets "0" as its first, plus "1" as its
    // second only when it contains ".vk", and a local file gets no first marker.
    EXPECT_EQ(vkMarkersForPath(QStringLiteral("https://x/a.vk/b")).second, QStringLiteral("1"));
    EXPECT_EQ(vkMarkersForPath(QStringLiteral("https://x/b")).first, QStringLiteral("0"));
    EXPECT_FALSE(vkMarkersForPath(QStringLiteral("https://x/b")).second.has_value());
    EXPECT_FALSE(vkMarkersForPath(QStringLiteral("/m/a.mp3")).first.has_value());
}

} // namespace
