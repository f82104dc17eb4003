/*
 * Tests how LRC text becomes timed lyric lines and which line shows at a playback position. It
 * then tests how a track's lyrics are chosen among a timed .lrc file beside it, synchronised ID3
 * frames, plain tags and a plain .lrc file. Each table case parses one LRC string and checks,
 * through lyricLineAt, the text in effect at chosen milliseconds. The track cases build real files
 * with ffmpeg through the fixtures and add ID3 frames with TagLib where needed. They then read
 * each file back with readTrackLyrics, checking both the lyrics and which source won.
 */
#include "library/lrc_lyrics.h"
#include "library/taglib_text.h"
#include "library/track_lyrics.h"
#include "media_fixtures.h"

#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// The line shown at a position, by its text ("" before the first line).
QString shownAt(const Lyrics& lyrics, qint64 ms) {
    // lyricLineAt gives the index of the line in effect at ms, or a negative value before the
    // first stamp; the empty QString then stands for "nothing shown", so it compares equal to the
    // "" entries of the tables.
    const int i = lyricLineAt(lyrics.timed, ms);
    return i < 0 ? QString() : lyrics.timed[i].text;
}

TEST(LrcLyrics, TheLineShownAtEachPosition) {
    struct Case {
        const char* name;
        const char* lrc;
        // Each pair is a position in milliseconds and the text expected there; "" means no line
        // has started yet, or a stamped empty line is in effect.
        QList<std::pair<qint64, const char*>> shown; // position → line shown
    };
    // Worked stamps from the table: [00:01.50] is 1500 ms, [00:01.005] is 1005, [00:02.5] is 2500
    // with one digit read as tenths, and [00:01:20] is 1200. An offset of +500 moves the 2000 ms
    // line to 1500, and -1000 moves the 500 ms line to 1500.
    const Case cases[] = {
        {"centiseconds",
         "[00:01.50]One\n[00:03.25]Two\n",
         {{0, ""}, {1499, ""}, {1500, "One"}, {3249, "One"}, {3250, "Two"}, {999999, "Two"}}},
        {"milliseconds and tenths",
         "[00:01.005]One\n[00:02.5]Two\n[01:00]Three",
         {{1004, ""}, {1005, "One"}, {2499, "One"}, {2500, "Two"}, {60000, "Three"}}},
        {"several stamps on one line",
         "[00:01.00][00:05.00]Chorus\n[00:03.00]Verse\n",
         {{1000, "Chorus"}, {3000, "Verse"}, {4999, "Verse"}, {5000, "Chorus"}}},
        {"a positive offset shows lines earlier",
         "[offset:+500]\n[00:02.00]One\n[00:04.00]Two",
         {{1499, ""}, {1500, "One"}, {3500, "Two"}}},
        {"a negative offset shows them later",
         "[offset:-1000]\n[00:00.50]One",
         {{1499, ""}, {1500, "One"}}},
        {"tags and lines without time are not shown",
         "[ar:Someone]\n[ti:Song]\nno time here\n[00:01.00]One\n[Chorus]\n",
         {{0, ""}, {1000, "One"}, {50000, "One"}}},
        {"word stamps leave the text",
         "[00:01.00]<00:01.00>Hello <00:01.50>world",
         {{1000, "Hello world"}}},
        {"colon before the centiseconds, CR LF lines",
         "[00:01:20]One\r\n[00:02:00]Two\r\n",
         {{1199, ""}, {1200, "One"}, {2000, "Two"}}},
        {"an empty stamped line is a pause",
         "[00:01.00]One\n[00:02.00]\n[00:03.00]Two",
         {{1500, "One"}, {2500, ""}, {3000, "Two"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT inside the loop returns from the whole test, so the first case that comes out
        // unsynchronised stops the later cases instead of failing every position.
        const Lyrics lyrics = parseLrc(QString::fromUtf8(c.lrc));
        ASSERT_TRUE(lyrics.synced());
        for (const auto& [ms, text] : c.shown)
            EXPECT_EQ(shownAt(lyrics, ms).toStdString(), std::string(text)) << "at " << ms;
    }
}

// Brackets that are not time stamps, such as section names, leave the text plain: it is kept
// exactly as given and lyricLineAt finds no line at any position.
TEST(LrcLyrics, TextWithoutStampsIsPlainLyrics) {
    const QString plain = QStringLiteral("[Verse 1]\nFirst line\n\nSecond [with brackets]\n");
    const Lyrics lyrics = parseLrc(plain);
    EXPECT_FALSE(lyrics.synced());
    EXPECT_EQ(lyrics.text, plain);
    EXPECT_EQ(lyricLineAt(lyrics.timed, 1000), -1);
}

// Each test gets its own temporary folder, removed with its files afterwards; path() names a file
// inside it.
class TrackLyricsTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// Adds an unsynchronised lyrics frame when plain is non-empty and a synchronised one when synced
// is non-empty, both UTF-8, then saves. An empty argument adds no frame of that kind, and the
// ASSERTs return only from this helper.
void addId3Lyrics(const QString& mp3, const QString& plain, const QList<LyricLine>& synced) {
    TagLib::MPEG::File f(QFile::encodeName(mp3).constData());
    ASSERT_TRUE(f.isValid());
    // ID3v2Tag(true) creates the tag when the file has none, so the frames always have a tag to go
    // into.
    TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
    if (!plain.isEmpty()) {
        auto* uslt = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
        uslt->setText(toT(plain));
        tag->addFrame(uslt);
    }
    if (!synced.isEmpty()) {
        auto* sylt = new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
        // With absolute milliseconds as the stamp format, each LyricLine's ms goes into the frame
        // unchanged and in the order given.
        sylt->setTimestampFormat(TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
        TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList list;
        for (const LyricLine& l : synced)
            list.append({static_cast<unsigned int>(l.ms), toT(l.text)});
        sylt->setSynchedText(list);
        tag->addFrame(sylt);
    }
    ASSERT_TRUE(f.save());
}

TEST_F(TrackLyricsTest, ReadsEachPlaceLyricsLive) {
    // An MP3 with both frames: the timed one wins, in time order.
    const QString mp3 = path("both.mp3");
    ASSERT_TRUE(test::makeTone(mp3, 1.0));
    // The timed lines are given out of order, 2000 before 500, so the sorted result below shows
    // readTrackLyrics puts them in time order.
    addId3Lyrics(mp3, QStringLiteral("Plain words"),
                 {{2000, QStringLiteral("Two")}, {500, QStringLiteral("One")}});
    TrackLyrics t = readTrackLyrics(mp3);
    EXPECT_EQ(t.source, TrackLyrics::Source::SyncFrame);
    EXPECT_EQ(t.lyrics.timed,
              (QList<LyricLine>{{500, QStringLiteral("One")}, {2000, QStringLiteral("Two")}}));

    // Only the unsynchronised frame: plain lyrics, as written.
    const QString plainMp3 = path("plain.mp3");
    ASSERT_TRUE(test::makeTone(plainMp3, 1.0));
    addId3Lyrics(plainMp3, QStringLiteral("Line one\nLine two"), {});
    t = readTrackLyrics(plainMp3);
    EXPECT_EQ(t.source, TrackLyrics::Source::Tag);
    EXPECT_FALSE(t.lyrics.synced());
    EXPECT_EQ(t.lyrics.text, QStringLiteral("Line one\nLine two"));

    // A Vorbis comment LYRICS written as LRC is synchronised.
    const QString flac = path("song.flac");
    ASSERT_TRUE(test::makeTone(
        flac, 1.0,
        {QStringLiteral("-metadata"), QStringLiteral("LYRICS=[00:00.40]Sung\n[00:00.80]Next")}));
    t = readTrackLyrics(flac);
    EXPECT_EQ(t.source, TrackLyrics::Source::Tag);
    EXPECT_EQ(t.lyrics.timed,
              (QList<LyricLine>{{400, QStringLiteral("Sung")}, {800, QStringLiteral("Next")}}));

    // MP4's ©lyr.
    const QString m4a = path("song.m4a");
    ASSERT_TRUE(test::makeTone(
        m4a, 1.0, {QStringLiteral("-metadata"), QStringLiteral("lyrics=Apple words")}));
    t = readTrackLyrics(m4a);
    EXPECT_EQ(t.lyrics.text, QStringLiteral("Apple words"));

    // A timed ".lrc" beside the file comes before the file's own tags.
    ASSERT_TRUE(test::writeBytes(path("song.LRC"), "\xEF\xBB\xBF[00:01.00]From the file\n"));
    t = readTrackLyrics(flac);
    EXPECT_EQ(t.source, TrackLyrics::Source::LrcFile);
    EXPECT_EQ(t.lyrics.timed, (QList<LyricLine>{{1000, QStringLiteral("From the file")}}));

    // An ".lrc" without times only stands in when the file has no lyrics of its own.
    const QString bare = path("bare.wav");
    // Half a second of WAV with no tags: before the .lrc exists there is nothing to find.
    ASSERT_TRUE(test::makeTone(bare, 0.5));
    EXPECT_EQ(readTrackLyrics(bare).source, TrackLyrics::Source::None);
    ASSERT_TRUE(test::writeBytes(path("bare.lrc"), "just words\n"));
    t = readTrackLyrics(bare);
    EXPECT_EQ(t.source, TrackLyrics::Source::LrcFile);
    // The plain .lrc text comes back as written, trailing newline included.
    EXPECT_EQ(t.lyrics.text, QStringLiteral("just words\n"));
}

// A file of noise under an audio name, a path that does not exist and an empty path all give
// Source::None.
TEST_F(TrackLyricsTest, BrokenAndMissingFilesHaveNone) {
    ASSERT_TRUE(test::writeBytes(path("noise.mp3"), test::noise(4096)));
    EXPECT_EQ(readTrackLyrics(path("noise.mp3")).source, TrackLyrics::Source::None);
    EXPECT_EQ(readTrackLyrics(path("missing.flac")).source, TrackLyrics::Source::None);
    EXPECT_EQ(readTrackLyrics(QString()).source, TrackLyrics::Source::None);
}

} // namespace
} // namespace korvex
