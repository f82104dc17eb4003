/*
 * Tests TagReader and readAudioTags on files built during each test: tones from makeTone with
 * metadata options, raw PCM WAV bytes, tags saved through TagLib, hand-assembled ID3v1 and Lyrics3
 * blocks, junk and special files, and a minimal ProTracker module. Several tests reuse one reader
 * across LoadFile calls. This checks that each load overwrites the fields, and that a failed load
 * still records LastFile and clears Loaded and FileFormat but keeps the previous tag. Field
 * precedence across several tags, legacy code page decoding and format detection by content are
 * checked against expected strings.
 */
#include "core/text_codec.h"
#include "library/tag_reader.h"
#include "media_fixtures.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

namespace korvex {
namespace {

using test::makeTone;
using test::writeBytes;

// Turns key and value pairs into makeTone's extra arguments, for example {{"title", "T"}} becomes
// "-metadata" and "title=T".
QStringList meta(std::initializer_list<std::pair<const char*, const char*>> kv) {
    QStringList out;
    for (const auto& [k, v] : kv)
        out << QStringLiteral("-metadata") << QString::fromUtf8(k) + u'=' + QString::fromUtf8(v);
    return out;
}

class TagReaderTest : public ::testing::Test {
protected:
    // Paths point into the fixture's temporary directory, which QTemporaryDir removes when the
    // fixture is destroyed.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(TagReaderTest, ReadsFieldsOfEachFormat) {
    const auto tags = meta({{"title", "Ночь"}, {"artist", "Artist"}, {"album", "Album"},
                            {"genre", "Rock"}, {"date", "2016-05-01"}, {"track", "3/12"}});
    // Every container gets the same tags, and the reader must reduce the date "2016-05-01" to the
    // year "2016" and the track "3/12" to "3".
    for (const char* name : {"t.mp3", "t.flac", "t.ogg", "t.m4a"}) {
        ASSERT_TRUE(makeTone(file(name), 3.0, tags)) << name;
        TagReader reader;
        ASSERT_TRUE(reader.LoadFile(file(name))) << name;
        EXPECT_NE(reader.FileFormat, FormatNone);
        EXPECT_EQ(reader.tag.Title, QStringLiteral("Ночь")) << name;
        EXPECT_EQ(reader.tag.Artist, QStringLiteral("Artist")) << name;
        EXPECT_EQ(reader.tag.Album, QStringLiteral("Album")) << name;
        EXPECT_EQ(reader.tag.Genre, QStringLiteral("Rock")) << name;
        EXPECT_EQ(reader.tag.Year, QStringLiteral("2016")) << name;
        EXPECT_EQ(reader.tag.Track, QStringLiteral("3")) << name;
        // The tone is 3.0 s long, so the rounded duration is 3 seconds.
        EXPECT_EQ(reader.tag.Duration, 3u) << name;
        EXPECT_EQ(reader.tag.SampleRate, 44100u) << name;
        if (QString::fromUtf8(name) != QLatin1String("t.m4a")) { // AAC headers say stereo
            EXPECT_EQ(reader.tag.Channels, 1u) << name;
            EXPECT_EQ(reader.tag.ChannelMode, QStringLiteral("Mono")) << name;
        }
        EXPECT_GT(reader.tag.BitRate, 0u) << name;
        EXPECT_GT(reader.tag.FileSize, 0u) << name;
        // Title and artist are both present here, which is enough for TagExists.
        EXPECT_TRUE(reader.TagExists) << name;
    }
}

TEST_F(TagReaderTest, DurationRoundsHalfToEven) {
    // 8000 Hz: 20000 frames are 2.5 s, 28000 frames 3.5 s.
    ASSERT_TRUE(writeBytes(file("a.wav"), test::pcmWav(8000, 20000)));
    ASSERT_TRUE(writeBytes(file("b.wav"), test::pcmWav(8000, 28000)));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("a.wav")));
    // 2.5 s rounds down to the even 2 and 3.5 s rounds up to the even 4, which plain rounding half
    // up would not give for the first file.
    EXPECT_EQ(reader.tag.Duration, 2u);
    ASSERT_TRUE(reader.LoadFile(file("b.wav")));
    EXPECT_EQ(reader.tag.Duration, 4u);
    // A bare WAV has no tag at all, so the year stays empty and TagExists stays false.
    EXPECT_EQ(reader.tag.Year.size(), 0);
    EXPECT_FALSE(reader.TagExists);
}

TEST_F(TagReaderTest, WavRiffInfoTagsAreRead) {
    ASSERT_TRUE(writeBytes(file("info.wav"), test::pcmWav(8000, 16000)));
    {
        // The inner scope closes the TagLib file after saving, before anything else opens it.
        TagLib::RIFF::WAV::File w(QFile::encodeName(file("info.wav")).constData());
        w.InfoTag()->setTitle(TagLib::String("Info Title", TagLib::String::UTF8));
        w.InfoTag()->setArtist(TagLib::String("Info Artist", TagLib::String::UTF8));
        w.InfoTag()->setYear(1987);
        ASSERT_TRUE(w.save(TagLib::RIFF::WAV::File::Info));
    }
    // TagLib's generic tag does not see them...
    TagLib::FileRef plain(QFile::encodeName(file("info.wav")).constData());
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(plain.tag()->title().isEmpty());
    // ...the reader does.
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("info.wav")));
    EXPECT_EQ(reader.tag.Title, QStringLiteral("Info Title"));
    EXPECT_EQ(reader.tag.Artist, QStringLiteral("Info Artist"));
    EXPECT_EQ(reader.tag.Year, QStringLiteral("1987"));
    EXPECT_TRUE(reader.TagExists);
}

// A file may carry several tags; each field comes from the first one that has it, in the
// order TagLib gives them (MPEG: ID3v2, APE, ID3v1; WAV: ID3v2, then RIFF INFO).
TEST_F(TagReaderTest, EachFieldComesFromTheFirstTagThatHasIt) {
    auto str = [](const char* s) { return TagLib::String(s, TagLib::String::UTF8); };
    ASSERT_TRUE(makeTone(file("many.mp3"), 2.0, {QStringLiteral("-id3v2_version"), QStringLiteral("0")}));
    {
        TagLib::MPEG::File f(QFile::encodeName(file("many.mp3")).constData());
        f.ID3v2Tag(true)->setTitle(str("V2 Title"));
        f.APETag(true)->setTitle(str("Ape Title"));
        f.APETag()->setArtist(str("Ape Artist"));
        f.APETag()->setYear(2001);
        f.ID3v1Tag(true)->setTitle(str("V1 Title"));
        f.ID3v1Tag()->setArtist(str("V1 Artist"));
        f.ID3v1Tag()->setAlbum(str("V1 Album"));
        f.ID3v1Tag()->setYear(1999);
        f.ID3v1Tag()->setTrack(7);
        // All three tags are kept side by side. ID3v2 holds only a title, APE holds title, artist
        // and year, and ID3v1 holds every field that is set.
        ASSERT_TRUE(f.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4,
                           TagLib::File::DoNotDuplicate));
    }
    ASSERT_TRUE(writeBytes(file("both.wav"), test::pcmWav(8000, 16000)));
    {
        TagLib::RIFF::WAV::File w(QFile::encodeName(file("both.wav")).constData());
        w.ID3v2Tag()->setTitle(str("Id3 Title"));
        w.InfoTag()->setTitle(str("Info Title"));
        w.InfoTag()->setArtist(str("Info Artist"));
        w.InfoTag()->setGenre(str("Info Genre"));
        ASSERT_TRUE(w.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone));
    }
    struct Case {
        const char* name;
        const char *title, *artist, *album, *genre, *year, *track;
    };
    // MP3: title from ID3v2, artist and year 2001 from APE over ID3v1's 1999, album and track only
    // from ID3v1, and no genre anywhere. WAV: title from ID3v2 over INFO, with artist and genre
    // only in INFO.
    for (const Case& c : {Case{"many.mp3", "V2 Title", "Ape Artist", "V1 Album", "", "2001", "7"},
                          Case{"both.wav", "Id3 Title", "Info Artist", "", "Info Genre", "", ""}}) {
        AudioTags t;
        // TagDetail::Library is the lighter read the library scan uses, and it still has to merge
        // tags the same way.
        ASSERT_NE(readAudioTags(file(c.name), t, TagDetail::Library), FormatNone) << c.name;
        EXPECT_EQ(t.Title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(t.Artist, QString::fromUtf8(c.artist)) << c.name;
        EXPECT_EQ(t.Album, QString::fromUtf8(c.album)) << c.name;
        EXPECT_EQ(t.Genre, QString::fromUtf8(c.genre)) << c.name;
        EXPECT_EQ(t.Year, QString::fromUtf8(c.year)) << c.name;
        EXPECT_EQ(t.Track, QString::fromUtf8(c.track)) << c.name;
    }
}

TEST_F(TagReaderTest, Id3v1TextGoesThroughTheLegacyCodePage) {
    ASSERT_TRUE(makeTone(file("v1.mp3"), 2.0, {QStringLiteral("-write_xing"), QStringLiteral("0"),
                                               QStringLiteral("-id3v2_version"), QStringLiteral("0")}));
    // The ID3v1 block is 128 bytes: "TAG", a 30-byte title at 3, artist at 33, a 4-character year
    // at 93 and the genre index in the last byte.
    QByteArray v1(128, '\0');
    v1.replace(0, 3, "TAG");
    const QByteArray title = encodeLegacy(QStringLiteral("Привет"));   // windows-1251 bytes
    const QByteArray artist = encodeLegacy(QStringLiteral("Кино"));
    v1.replace(3, title.size(), title);
    v1.replace(33, artist.size(), artist);
    v1.replace(93, 4, "1988");
    v1[127] = static_cast<char>(17); // Rock
    // Appending puts the block in the last 128 bytes, where an ID3v1 tag is looked for.
    QByteArray bytes = test::readBytes(file("v1.mp3")) + v1;
    ASSERT_TRUE(writeBytes(file("v1.mp3"), bytes));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("v1.mp3")));
    // The title only comes back as Cyrillic if the reader decodes ID3v1 bytes with the legacy code
    // page used to encode them.
    EXPECT_EQ(reader.tag.Title, QStringLiteral("Привет"));
    EXPECT_EQ(reader.tag.Artist, QStringLiteral("Кино"));
    EXPECT_EQ(reader.tag.Year, QStringLiteral("1988"));
    EXPECT_EQ(reader.tag.Genre, QStringLiteral("Rock"));
}

TEST_F(TagReaderTest, ComposerAndLyrics3TitleInTheFullRead) {
    ASSERT_TRUE(makeTone(file("l.mp3"), 2.0, meta({{"title", "T"}, {"composer", "Bach"}})));
    // Each Lyrics3 field is a three-letter id, a five-digit length and the data. "IND" carries 2
    // bytes and "ETT" carries the 11 bytes of "Lyric Title".
    const QByteArray fields = QByteArrayLiteral("IND00002") + "10" + "ETT00011" + "Lyric Title";
    const QByteArray block = QByteArrayLiteral("LYRICSBEGIN") + fields;
    QByteArray v1(128, '\0');
    v1.replace(0, 3, "TAG");
    // The block (11 + 29 = 40 bytes) is followed by its size as six digits, "000040", then
    // "LYRICS200" and an empty ID3v1 tag.
    const QByteArray bytes = test::readBytes(file("l.mp3")) + block +
                             QByteArray::number(block.size()).rightJustified(6, '0') + "LYRICS200" + v1;
    ASSERT_TRUE(writeBytes(file("l.mp3"), bytes));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("l.mp3")));
    EXPECT_EQ(reader.tag.Composer, QStringLiteral("Bach"));
    // The Lyrics3 title lands in the lyrics field, while Title keeps "T" from the ordinary tag.
    EXPECT_EQ(reader.tag.lyrics, QStringLiteral("Lyric Title"));
    EXPECT_EQ(reader.tag.Title, QStringLiteral("T"));
    AudioTags light;
    ASSERT_NE(readAudioTags(file("l.mp3"), light, TagDetail::Library), FormatNone);
    // The Library read must leave the lyrics field empty.
    EXPECT_TRUE(light.lyrics.isEmpty()); // the library scan skips what it does not store
}

TEST_F(TagReaderTest, TitleWithoutArtistIsNoTag) {
    // A title alone does not count as a tag, and neither does an artist with a title of only
    // spaces.
    ASSERT_TRUE(makeTone(file("t.flac"), 1.0, meta({{"title", "Only title"}})));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("t.flac")));
    EXPECT_FALSE(reader.TagExists);
    ASSERT_TRUE(makeTone(file("u.flac"), 1.0, meta({{"title", "  "}, {"artist", "A"}})));
    ASSERT_TRUE(reader.LoadFile(file("u.flac")));
    EXPECT_FALSE(reader.TagExists);
}

// What users' folders hold besides music: nothing of it may become an entry with a length.
TEST_F(TagReaderTest, JunkIsNotAnalysedAndKeepsThePreviousTags) {
    ASSERT_TRUE(makeTone(file("good.mp3"), 2.0, meta({{"title", "Good"}, {"artist", "A"}})));
    ASSERT_TRUE(makeTone(file("cut.flac"), 20.0));
    // Each cut file is made long, 20 s or 80000 frames, and then shortened with truncateTo; every
    // one must still be rejected below.
    ASSERT_TRUE(test::truncateTo(file("cut.flac"), 0.4));
    ASSERT_TRUE(makeTone(file("cut.mp3"), 20.0));         // VBR with a Xing header
    ASSERT_TRUE(test::truncateTo(file("cut.mp3"), 0.4));
    ASSERT_TRUE(makeTone(file("cut.m4a"), 20.0));
    ASSERT_TRUE(test::truncateTo(file("cut.m4a"), 0.4));
    ASSERT_TRUE(makeTone(file("cut.ogg"), 20.0));
    ASSERT_TRUE(test::truncateTo(file("cut.ogg"), 0.4));
    ASSERT_TRUE(writeBytes(file("cut.wav"), test::pcmWav(8000, 80000)));
    ASSERT_TRUE(test::truncateTo(file("cut.wav"), 0.4));
    // An empty file is among the junk.
    ASSERT_TRUE(writeBytes(file("zero.mp3"), {}));
    ASSERT_TRUE(writeBytes(file("noise.mp3"), test::noise(300000)));
    ASSERT_TRUE(writeBytes(file("noise2.mp3"), test::noise(90000, 7)));
    ASSERT_TRUE(writeBytes(file("text.flac"), QByteArrayLiteral("This is not a FLAC file.\r\n")));
    ASSERT_TRUE(writeBytes(file("noise.ogg"), test::noise(50000, 3)));
    ASSERT_TRUE(writeBytes(file("noise.wav"), test::noise(50000, 4)));
    ASSERT_TRUE(writeBytes(file("noise.mod"), test::noise(5000, 5)));

    TagReader reader;
    // The good file is loaded first so each failed load can be checked for leaving its tags
    // untouched.
    ASSERT_TRUE(reader.LoadFile(file("good.mp3")));
    for (const char* junk : {"cut.flac", "cut.mp3", "cut.m4a", "cut.ogg", "cut.wav", "zero.mp3", "noise.mp3",
                             "noise2.mp3", "text.flac", "noise.ogg", "noise.wav", "noise.mod",
                             "missing.mp3"}) {
        // On failure the message shows the duration the junk file was given.
        EXPECT_FALSE(reader.LoadFile(file(junk))) << junk << " duration " << reader.tag.Duration;
        EXPECT_FALSE(reader.Loaded) << junk;
        EXPECT_EQ(reader.FileFormat, FormatNone) << junk;
        // LastFile still names the rejected path even though the tag keeps the old values.
        EXPECT_EQ(reader.LastFile, file(junk));
        EXPECT_EQ(reader.tag.Title, QStringLiteral("Good")) << junk;
    }
}

// A FIFO named like music (handed in, dropped, named by a list) is no file to read: the read
// says so at once instead of waiting for a writer forever.
TEST_F(TagReaderTest, SpecialFilesAreSkippedWithoutWaiting) {
    for (const char* name : {"fifo.mp3", "fifo.flac", "fifo.mod"}) {
        TagReader reader;
        // A fresh reader per name; the helper checks that LoadFile returns on its own while
        // nothing writes to the FIFO.
        EXPECT_TRUE(test::returnsWithoutWriter(file(name), [&] { reader.LoadFile(file(name)); })) << name;
        EXPECT_FALSE(reader.Loaded) << name;
    }
}

TEST_F(TagReaderTest, ContentDecidesWhenTheExtensionLies) {
    ASSERT_TRUE(makeTone(file("real.flac"), 2.0, meta({{"title", "Flac inside"}})));
    // FLAC content under an .mp3 name must be detected as FLAC and read in full.
    QFile::rename(file("real.flac"), file("named.mp3"));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("named.mp3")));
    EXPECT_EQ(reader.FileFormat, FormatFlac);
    EXPECT_EQ(reader.tag.Title, QStringLiteral("Flac inside"));
    EXPECT_EQ(reader.tag.Duration, 2u);
}

// A four-channel ProTracker module: one pattern, one note; 64 rows at speed 6 play 7.68 s.
QByteArray tinyModule() {
    // The layout is a 20-byte title, 31 sample headers of 30 bytes, song length and one more byte,
    // a 128-entry order table, "M.K.", and one pattern of 64 rows × 4 channels × 4 bytes = 1024.
    // It ends with 32 bytes of sample data, 2140 bytes in all.
    QByteArray m(20 + 31 * 30 + 2 + 128 + 4 + 1024 + 32, '\0');
    m.replace(0, 9, "Tiny tune");
    char* s1 = m.data() + 20;              // first sample header
    memcpy(s1, "beep", 4);
    // Sample length is a big-endian count of words, so 16 words match the 32 data bytes at the
    // end.
    s1[22] = 0; s1[23] = 16;               // 16 words
    s1[25] = 64;                           // volume
    s1[29] = 1;                            // repeat length 1 word (no loop)
    const int songAt = 20 + 31 * 30;
    m[songAt] = 1;                         // song length
    m[songAt + 1] = 127;
    m.replace(songAt + 2 + 128, 4, "M.K.");
    char* pat = m.data() + songAt + 2 + 128 + 4;
    pat[0] = 0x01; pat[1] = static_cast<char>(0xAC); pat[2] = 0x10; // C-2, sample 1
    for (int i = 0; i < 32; ++i)
        m[m.size() - 32 + i] = static_cast<char>((i & 4) ? 60 : -60);
    return m;
}

TEST_F(TagReaderTest, TrackerModulesHaveTheirPlayLength) {
    ASSERT_TRUE(writeBytes(file("tiny.mod"), tinyModule()));
    TagReader reader;
    ASSERT_TRUE(reader.LoadFile(file("tiny.mod")));
    EXPECT_EQ(reader.FileFormat, FormatModule);
    EXPECT_EQ(reader.tag.Title, QStringLiteral("Tiny tune"));
    // 64 rows × 6 ticks × 0.02 s per tick give 7.68 s, which rounds to 8.
    EXPECT_EQ(reader.tag.Duration, 8u);
}

} // namespace
} // namespace korvex
