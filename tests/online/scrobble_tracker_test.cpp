// The scrobble rule against play patterns: what the tracker says is "now playing" and what it
// scrobbles when the player's changes arrive second by second.
#include "online/scrobble/play_tracker.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korvex {
namespace {

// Plays a pattern on a tracker with a clock the test moves. Steps:
//   "p40"  plays 40 seconds (one change a second)   "w300" waits paused 300 seconds
//   "s150" seeks to second 150                      "x" stops
//   "j150" the position is at 150 a second later, unannounced
struct Player {
    // Monotonic milliseconds and wall-clock seconds; run() advances both together, one second per
    // tick.
    qint64 ms = 0;
    qint64 utc = 1'700'000'000;
    // The tracker reads time only through these two fields, so time passes only when the test
    // moves it.
    PlayTracker tracker{PlayTracker::Clock{[this] { return ms; }, [this] { return utc; }}};
    QList<ScrobbleTrack> nowPlaying, scrobbled;
    PlayFacts f;

    // Every notification is collected, so tests can count now-playing notices and scrobbles.
    Player() {
        tracker.onNowPlaying = [this](const ScrobbleTrack& t) { nowPlaying.append(t); };
        tracker.onScrobble = [this](const ScrobbleTrack& t) { scrobbled.append(t); };
    }
    // Starts a new item: the facts are reset, serial tells items apart, and the title carries the
    // serial, so start(…, 2) is a different listen even with the same length and artist.
    void start(int length, quint64 serial = 1, const QString& artist = QStringLiteral("Artist")) {
        f = PlayFacts{};
        f.serial = serial;
        f.playing = true;
        f.artist = artist;
        f.title = QStringLiteral("Title %1").arg(serial);
        f.length = length;
        tracker.observe(f);
    }
    void step() {
        // A seek is announced on a single observation only; every later step reports it cleared.
        f.seeked = false;
        tracker.observe(f);
    }
    void run(const QString& pattern) {
        for (const QString& s : pattern.split(u' ', Qt::SkipEmptyParts)) {
            // The number after the letter; "x" has none and gets 0.
            const int n = s.mid(1).toInt();
            switch (s[0].toLatin1()) {
            case 'p':
                // One observation before the first tick tells the tracker that playback resumed,
                // before any time passes.
                f.playing = true;
                step();
                for (int i = 0; i < n; ++i) {
                    ms += 1000;
                    utc += 1;
                    // The position stops at a known length; with length 0, as for a stream, it
                    // grows without bound.
                    if (f.length == 0 || f.position < f.length)
                        ++f.position;
                    step();
                }
                break;
            case 'w':
                // Time passes while paused, but the position stays put.
                f.playing = false;
                step();
                for (int i = 0; i < n; ++i) {
                    ms += 1000;
                    utc += 1;
                    step();
                }
                break;
            case 's':
                // A seek takes no time: the position changes at the same clock reading.
                f.position = n;
                f.seeked = true;
                tracker.observe(f);
                break;
            case 'j':
                // One second passes while the position moves by any amount without seeked set, for
                // example from 20 to 22 in the late-timer case.
                ms += 1000;
                utc += 1;
                f.position = n;
                step();
                break;
            case 'x':
                f.stopped = true;
                f.playing = false;
                step();
                break;
            }
        }
    }
};

// The expected results show the rule. An item scrobbles once its heard seconds reach half its
// length or 240, and a 30 s track never scrobbles while a 31 s one does. Paused time, seconds
// skipped by a seek or an unannounced jump, and seconds heard twice do not count. For example,
// "p60 w300 p30" hears 90 of the 100 needed, "p20 j22 j24 j26 j28 p72" hears 20 + 8 + 72 = 100,
// and "p80 s0 p100" hears 80 + 20 new = 100.
TEST(ScrobbleRule, PlayPatterns) {
    struct Case {
        const char* what;
        int length;
        const char* pattern;
        bool scrobbled;
    } cases[] = {
        {"whole track", 200, "p200 x", true},
        {"exactly half", 200, "p100", true},
        {"a second short of half", 200, "p99 x", false},
        {"30 s track played whole", 30, "p30 x", false},
        {"31 s track played whole", 31, "p31 x", true},
        {"4 minutes of a long track", 1200, "p240", true},
        {"a second short of 4 minutes", 1200, "p239 x", false},
        {"pauses are not counted", 200, "p60 w300 p30 x", false},
        {"playing on after a pause", 200, "p60 w300 p40", true},
        {"a seek forward skips what it jumps", 200, "p50 s160 p40 x", false},
        {"a seek forward, heard enough", 200, "p50 s150 p50", true},
        {"an unannounced jump is not heard", 200, "p50 j160 p40 x", false},
        {"a late timer steps two seconds", 200, "p20 j22 j24 j26 j28 p72", true},
        {"replayed after a seek back counts once", 200, "p80 s0 p80 x", false},
        {"seek back then new ground", 200, "p80 s0 p100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p;
        p.start(c.length);
        // The wall clock when the item began, before any step of the pattern.
        const qint64 startedAt = p.utc;
        p.run(QString::fromLatin1(c.pattern));
        // Now playing is announced once per item, whether or not it scrobbles.
        ASSERT_EQ(p.nowPlaying.size(), 1);
        // Cases without "x" still scrobble: the listen is sent as soon as enough is heard, not at
        // the stop.
        ASSERT_EQ(p.scrobbled.size(), c.scrobbled ? 1 : 0);
        if (c.scrobbled) {
            EXPECT_EQ(p.scrobbled[0].startedAt, startedAt);
            EXPECT_EQ(p.scrobbled[0].durationSeconds, c.length);
            EXPECT_EQ(p.scrobbled[0].artist, QStringLiteral("Artist"));
        }
    }
}

TEST(ScrobbleRule, OneScrobblePerPlayAndNoneWithoutNames) {
    Player p;
    p.start(100);
    // 100 s heard, a seek back, then 100 s again: the replay adds nothing new.
    p.run(QStringLiteral("p100 s0 p100"));
    EXPECT_EQ(p.scrobbled.size(), 1) << "played twice over by seeking back: still one listen";

    // The next item is a new listen, even of the same track.
    p.start(100, 2);
    p.run(QStringLiteral("p60"));
    // 60 of 100 seconds is past half, so serial 2 scrobbles.
    EXPECT_EQ(p.scrobbled.size(), 2);

    // An untagged file: nothing to say.
    p.start(100, 3, QString());
    p.run(QStringLiteral("p100"));
    // Without an artist, neither a scrobble nor a now-playing notice is sent, so both counts stay
    // at 2.
    EXPECT_EQ(p.scrobbled.size(), 2);
    EXPECT_EQ(p.nowPlaying.size(), 2);
}

// A station: the stream title names the listen; it counts after 4 minutes, or when it ends
// having played 30 s.
TEST(ScrobbleRule, RadioTitles) {
    // Sets a stream title on a fixed serial 7 with no length, so the titles change within one
    // item.
    const auto station = [](Player& p, const QString& title) {
        p.f.streamTitle = title;
        p.f.serial = 7;
        p.f.station = true;
        p.f.playing = true;
        p.f.length = 0;
        p.tracker.observe(p.f);
    };
    {
        Player p;
        p.tracker.setRadioTitles(true);
        station(p, QStringLiteral("Massive Attack - Teardrop"));
        p.run(QStringLiteral("p100"));
        EXPECT_TRUE(p.scrobbled.isEmpty()) << "still playing: its end is not known";
        station(p, QStringLiteral("Station jingle"));  // not "artist - title": nothing
        p.run(QStringLiteral("p50"));
        station(p, QStringLiteral("Short - Song"));
        p.run(QStringLiteral("p20"));
        station(p, QStringLiteral("Long - Song"));
        p.run(QStringLiteral("p20 w600 p300"));
        // The first title ends after 100 s when the jingle arrives, and 100 ≥ 30, so it scrobbles.
        // The jingle is not "artist - title". "Short - Song" ends after 20 s, below 30. "Long -
        // Song" reaches 240 played seconds within its 320, so it scrobbles while still playing.
        ASSERT_EQ(p.scrobbled.size(), 2);
        EXPECT_EQ(p.scrobbled[0].artist, QStringLiteral("Massive Attack"));
        EXPECT_EQ(p.scrobbled[0].title, QStringLiteral("Teardrop"));
        // A stream has no length, so the duration is 0.
        EXPECT_EQ(p.scrobbled[0].durationSeconds, 0);
        EXPECT_EQ(p.scrobbled[1].title, QStringLiteral("Song"));
        EXPECT_EQ(p.scrobbled[1].artist, QStringLiteral("Long"));
        // One notice for each of the three titles that parse; the jingle gets none.
        EXPECT_EQ(p.nowPlaying.size(), 3);
        p.run(QStringLiteral("x"));
        EXPECT_EQ(p.scrobbled.size(), 2) << "already scrobbled at 4 minutes";
    }
    {
        Player p;  // the setting is off by default
        station(p, QStringLiteral("Massive Attack - Teardrop"));
        p.run(QStringLiteral("p300 x"));
        EXPECT_TRUE(p.scrobbled.isEmpty());
        EXPECT_TRUE(p.nowPlaying.isEmpty());
    }
}

// A title splits at the first " - ", with both sides trimmed. A hyphen without spaces around it,
// as in "AC-DC", does not split, and any later " - " stays in the title. An empty side, or no " -
// " at all, gives no track.
TEST(ScrobbleRule, StreamTitleParsing) {
    struct Case {
        const char* title;
        const char* artist;  // null: not a track
        const char* track;
    } cases[] = {
        {"Portishead - Glory Box", "Portishead", "Glory Box"},
        {"  Portishead   -   Glory Box  ", "Portishead", "Glory Box"},
        {"AC-DC - T.N.T.", "AC-DC", "T.N.T."},
        {"Artist - Title - Live", "Artist", "Title - Live"},
        {"Portishead-Glory Box", nullptr, nullptr},
        {" - Glory Box", nullptr, nullptr},
        {"Portishead - ", nullptr, nullptr},
        {"Radio One: the best hits", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto t = parseStreamTitle(QString::fromUtf8(c.title));
        ASSERT_EQ(t.has_value(), c.artist != nullptr);
        if (t) {
            EXPECT_EQ(t->artist, QString::fromUtf8(c.artist));
            EXPECT_EQ(t->title, QString::fromUtf8(c.track));
        }
    }
}

} // namespace
} // namespace korvex
