/*
 * Checks the rules that sort file names into audio, video and media, the pattern lists that carry
 * those rules between processes, and the text form of a library entry. FileTypePatterns::build
 * joins the built-in lists with plug-in patterns, FileTypeTests answers for each name from those
 * lists, and save and load move the lists through an ini file. The entry tests cover
 * makeLibraryEntry, the title taken from a file name, and entryPath reading the path back out of
 * an entry.
 */
#include "core/fields.h"
#include "library/file_types.h"
#include "library/library_files.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// A name and the answer expected from each of the three tests.
struct TypeCase {
    const char* name;
    bool audio, video, all;
};

// With no plug-in patterns, only the built-in lists apply. The lower-cased extension is matched as
// a substring of a list, so a partial one such as ".mp" still matches both ".mp3" and ".mpg". A
// dot inside a folder name gives no extension.
TEST(FileTypeTests, BuiltInListsAndTheSubstringRule) {
    const FileTypeTests t(FileTypePatterns::build({}));
    const TypeCase cases[] = {
        {"song.mp3", true, false, true},
        {"song.MP3", true, false, true},          // lower-cased before the search
        {"/music/a.b/song.Ogg", true, false, true},
        {"tune.aiff", true, false, true},
        {"tune.mo3", true, false, true},
        {"clip.mkv", false, true, true},
        {"clip.3GP", false, true, true},
        {".mp3", true, false, true},              // a bare extension
        {"x.mp", true, true, true},               // prefix of listed extensions (.mpg, .mp4)
        {"x.m4", false, true, true},
        {"x.m", true, true, true},
        {"noextension", false, false, false},
        {"/music/dir.mp3/noext", false, false, false}, // the dot belongs to the folder
        {"   ", false, false, false},
        {"", false, false, false},
        {"cover.jpg", false, false, false},
        {"song.flac", false, false, false},       // no plug-in loaded
        {"x.mp3.txt", false, false, false},
    };
    for (const TypeCase& c : cases) {
        const QString n = QString::fromUtf8(c.name);
        EXPECT_EQ(t.isAudioFile(n), c.audio) << c.name;
        EXPECT_EQ(t.isVideoFile(n), c.video) << c.name;
        EXPECT_EQ(t.isMediaFile(n), c.all) << c.name;
    }
}

TEST(FileTypeTests, PluginPatternsExtendAudioAndAllMedia) {
    const FileTypePatterns p =
        FileTypePatterns::build({QStringLiteral("*.flac;*.fla"), QStringLiteral("*.ape")});
    // The plug-in patterns follow the built-in audio list, joined with ";"; the expected strings
    // are compared exactly, spaces included.
    EXPECT_EQ(p.audio, QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff *.mo3;*.xm;*.mod;"
                                      "*.s3m;*.it;*.mtm;*.umx ;*.flac;*.fla;*.ape"));
    // allMedia holds the audio list, then the video list, then the same plug-in patterns.
    EXPECT_EQ(p.allMedia, QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff *.mo3;*.xm;*.mod;"
                                         "*.s3m;*.it;*.mtm;*.umx *.mkv;*.avi;*.mpg;*.wmv;*.fly;"
                                         "*.flv;*.m4v;*.mp4;*.mov;*.3gp ;*.flac;*.fla;*.ape"));
    const FileTypeTests t(p);
    EXPECT_TRUE(t.isAudioFile(QStringLiteral("a.flac")));
    // The match ignores case in the name: "a.FLA" matches "*.fla".
    EXPECT_TRUE(t.isAudioFile(QStringLiteral("a.FLA")));
    EXPECT_TRUE(t.isMediaFile(QStringLiteral("a.ape")));
    // A plug-in type does not become a video type.
    EXPECT_FALSE(t.isVideoFile(QStringLiteral("a.flac")));
}

// The lists survive a round trip through the ini file. A load from a missing file returns false
// and leaves the lists the object already had.
TEST(FileTypeTests, FileFormatIniCarriesTheListsToAnotherProcess) {
    test::TempProgramFolder home(false);
    const FileTypePatterns p = FileTypePatterns::build({QStringLiteral("*.flac;*.fla")});
    ASSERT_TRUE(p.save(home.file(QStringLiteral("fileformat.ini"))));
    FileTypePatterns back;
    ASSERT_TRUE(back.load(home.file(QStringLiteral("fileformat.ini"))));
    EXPECT_EQ(back.allMedia, p.allMedia);
    EXPECT_EQ(back.audio, p.audio);
    EXPECT_EQ(back.video, p.video);
    FileTypePatterns missing = p;
    EXPECT_FALSE(missing.load(home.file(QStringLiteral("nothing.ini"))));
    EXPECT_EQ(missing.audio, p.audio);
}

// Entries run title|artist|album|genre|year|path|duration. Bars are dropped from the tag fields,
// empty fields become the unknown text, and the duration is minutes:seconds with no zero padding.
// For example, 3725 s is 62 minutes (3720) and 5 seconds, giving "62:5", and 60 gives "1:0".
TEST(LibraryEntry, FieldsFallbacksAndDurations) {
    const QString unknown = QStringLiteral("Unknown");
    AudioTags tags;
    tags.Title = QStringLiteral("A|B");
    tags.Artist = QStringLiteral("Art|ist");
    tags.Year = QStringLiteral("1999");
    tags.Duration = 59;
    EXPECT_EQ(makeLibraryEntry(QStringLiteral("/m/x.mp3"), &tags, unknown),
              QStringLiteral("AB|Artist|Unknown|Unknown|1999|/m/x.mp3|0:59"));
    tags.Duration = 3725;
    tags.Title.clear();
    // An empty title falls back to the file name less its extension: x.mp3.mp3 gives x.mp3.
    EXPECT_EQ(makeLibraryEntry(QStringLiteral("/m/x.mp3.mp3"), &tags, unknown),
              QStringLiteral("x.mp3|Artist|Unknown|Unknown|1999|/m/x.mp3.mp3|62:5"));
    tags.Duration = 60;
    EXPECT_EQ(SplitFields(makeLibraryEntry(QStringLiteral("/m/a.mp3"), &tags, unknown)).value(6),
              QStringLiteral("1:0"));
    // Not analysable: file-name title, the unknown text, no length.
    EXPECT_EQ(makeLibraryEntry(QStringLiteral("/m/Song.MP3"), nullptr, unknown),
              QStringLiteral("Song|Unknown|Unknown|Unknown|Unknown|/m/Song.MP3|0:0"));
}

// The extension's first occurrence in the file name is removed. In a.mp3b.mp3 that is the first
// ".mp3", which leaves ab.mp3. A dot in a folder name does not count.
TEST(LibraryEntry, TitleFallbackRemovesTheFirstExactExtension) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/m/song.mp3", "song"},
        {"/m/x.mp3.mp3", "x.mp3"},
        {"/m/a.mp3b.mp3", "ab.mp3"},  // first occurrence, wherever it is
        {"/m/UP.MP3", "UP"},
        {"/m/noext", "noext"},
        {"/m.d/noext", "noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fallbackTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

// A path that holds a bar comes back whole. A line of six fields gives its last field as the path,
// and a line without bars gives an empty path.
TEST(LibraryEntry, PathIsFoundEvenWhenItHoldsABar) {
    EXPECT_EQ(entryPath(QStringLiteral("t|a|al|g|y|/m/a|b.mp3|3:5")), QStringLiteral("/m/a|b.mp3"));
    EXPECT_EQ(entryPath(QStringLiteral("t|a|al|g|y|/m/a.mp3|3:5")), QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(entryPath(QStringLiteral("t|a|al|g|y|/m/a.mp3")), QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(entryPath(QStringLiteral("broken line")), QString());
}

} // namespace
} // namespace korvex
