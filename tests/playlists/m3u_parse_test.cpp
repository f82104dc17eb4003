/*
 * Drives the plain M3U parsing functions against FakeDisk, a disk held in memory, so that Windows,
 * Linux and file-address forms can all be tried without touching real files. A table of
 * single-entry bodies checks how each line form is resolved to a path and which title and duration
 * it ends with, using one existing file whose tags are "Song" by "Band", 200 s. Further tests
 * cover the rejection of foreign schemes and non-media files, the line-by-line walk of
 * parseM3uEntry and its next position, the title fallback in displayTitle and the relative paths
 * written on saving. The number 20 passed to the parsing calls is the artist length limit.
 */
#include "playlists/m3u_parse.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace korvex;

namespace {

// A disk that exists only in memory, so paths of any platform can be tried here.
struct FakeDisk {
    // Paths fileExists reports as present; only these can become file entries.
    QSet<QString> files;
    // Tags by path; a path not in the table yields a default TrackInfo from QHash::value.
    QHash<QString, TrackInfo> tags;
    // Returned by driveRoot for every path, so rooted entries resolve against it.
    QString root = QStringLiteral("/");

    // The lambdas capture this, so the environment must not outlive the FakeDisk it came from;
    // isMedia is left unset here.
    M3UEnvironment env() const {
        M3UEnvironment e;
        e.fileExists = [this](const QString& p) { return files.contains(p); };
        e.readInfo = [this](const QString& p) { return tags.value(p); };
        e.driveRoot = [this](const QString&) { return root; };
        return e;
    }
};

// Marks the info as loaded so the title and artist are used; other fields keep their defaults.
TrackInfo tagged(const QString& title, const QString& artist, int seconds) {
    TrackInfo info;
    info.loaded = true;
    info.title = title;
    info.artist = artist;
    info.duration = seconds;
    return info;
}

// Splits on LF only, so a CR or a trailing empty string stays in the list.
QStringList lines(const char* text) {
    return QString::fromUtf8(text).split(u'\n');
}

struct EntryCase {
    const char* name;
    const char* m3uPath;
    const char* body;     // lines separated by \n
    const char* existing; // the one file that exists (may be empty)
    const char* root;     // volume root of the list
    const char* wantPath; // empty: no entry
    const char* wantTitle;
    const char* wantDuration;
};

// The file that exists carries tags "Song" by "Band", 200 s.
const EntryCase kEntryCases[] = {
    {"relative path beside the list", "/t/lists/a.m3u",
     "#EXTM3U\n#EXTINF:215,Some Artist - Song\nmusic\\a.mp3", "/t/lists/music/a.mp3", "/",
     "/t/lists/music/a.mp3", "Some Artist - Song", "215"},
    {"rooted entry on the list's drive", "D:\\lists\\a.m3u", "#EXTINF:215,X - Y\n\\music\\a.mp3",
     "D:/music/a.mp3", "/", "D:/music/a.mp3", "X - Y", "215"},
    {"rooted entry on the mounted volume of the list", "/media/usb/lists/a.m3u", "\\music\\a.mp3",
     "/media/usb/music/a.mp3", "/media/usb", "/media/usb/music/a.mp3", "Band - Song", "200"},
    {"rooted entry in a copied tree above the list", "/home/u/stick/lists/a.m3u", "\\music\\a.mp3",
     "/home/u/stick/music/a.mp3", "/", "/home/u/stick/music/a.mp3", "Band - Song", "200"},
    {"drive letter from another system", "/media/usb/lists/a.m3u", "D:\\music\\a.mp3",
     "/media/usb/music/a.mp3", "/media/usb", "/media/usb/music/a.mp3", "Band - Song", "200"},
    {"drive path whose tail lies beside the list", "/home/u/pl/a.m3u",
     "C:\\Users\\x\\Music\\Pop\\a.mp3", "/home/u/pl/Pop/a.mp3", "/", "/home/u/pl/Pop/a.mp3",
     "Band - Song", "200"},
    {"file address with a drive, percent-encoded", "/media/usb/x.m3u",
     "file:///D:/Music/My%20Song.mp3", "/media/usb/Music/My Song.mp3", "/media/usb",
     "/media/usb/Music/My Song.mp3", "Band - Song", "200"},
    {"file address of this system", "/t/x.m3u", "file:///home/u/%D0%AF.mp3", "/home/u/\xD0\xAF.mp3",
     "/", "/home/u/\xD0\xAF.mp3", "Band - Song", "200"},
    {"absolute path of this system", "/t/x.m3u", "/srv/a.mp3", "/srv/a.mp3", "/", "/srv/a.mp3",
     "Band - Song", "200"},
    {"non-integer duration takes the file's", "/t/a.m3u", "#EXTINF:215.5,Some Artist - Song\na.mp3",
     "/t/a.mp3", "/", "/t/a.mp3", "Band - Song", "200"},
    {"empty title takes the file's", "/t/a.m3u", "#EXTINF:215,  \na.mp3", "/t/a.mp3", "/",
     "/t/a.mp3", "Band - Song", "200"},
    {"long artist part is cut to MaxLengthArtist", "/t/a.m3u",
     "#EXTINF:100,The Quite Long Orchestra Name - Song\na.mp3", "/t/a.mp3", "/", "/t/a.mp3",
     "The Quite Long Orche - Song", "100"},
    {"short artist part is kept", "/t/a.m3u", "#EXTINF:100,Short - Song\na.mp3", "/t/a.mp3", "/",
     "/t/a.mp3", "Short - Song", "100"},
    {"stream address keeps its title", "/t/a.m3u",
     "#EXTINF:-1,Radio One\nhttp://radio.example/live", "", "/", "http://radio.example/live",
     "Radio One", "-1"},
    {"bare stream address is its own title", "/t/a.m3u", "HTTPS://radio.example/x", "", "/",
     "HTTPS://radio.example/x", "HTTPS://radio.example/x", "0"},
    {"attributes of extended lists", "/t/a.m3u",
     "#EXTINF:-1 tvg-name=\"A, B\" group-title=\"x\",Radio Two\nhttp://r/2", "", "/", "http://r/2",
     "Radio Two", "-1"},
    {"directives between info and path", "/t/a.m3u",
     "#EXTINF:12,A - B\n#EXTVLCOPT:network-caching=1000\na.mp3", "/t/a.mp3", "/", "/t/a.mp3",
     "A - B", "12"},
    {"missing file gives no entry", "/t/a.m3u", "#EXTINF:12,A - B\nmissing.mp3", "/t/a.mp3", "/",
     "", "", ""},
    {"info as the last line gives no entry", "/t/a.m3u", "#EXTM3U\n#EXTINF:12,A - B", "", "/", "",
     "", ""},
    {"lower-case info line is a comment", "/t/a.m3u", "#extinf:12,A - B\na.mp3", "/t/a.mp3", "/",
     "/t/a.mp3", "Band - Song", "200"},
};

class EntryTable : public ::testing::TestWithParam<EntryCase> {};

// Puts the single existing file and its tags on the disk, parses the body and compares the one
// entry, or expects none.
TEST_P(EntryTable, ResolvesAndTitles) {
    const EntryCase& c = GetParam();
    FakeDisk disk;
    disk.root = QString::fromUtf8(c.root);
    // An empty existing string means nothing is on disk, as in the stream cases and the
    // info-as-last-line case.
    if (*c.existing) {
        disk.files.insert(QString::fromUtf8(c.existing));
        disk.tags.insert(QString::fromUtf8(c.existing),
                         tagged(QStringLiteral("Song"), QStringLiteral("Band"), 200));
    }
    // With the limit 20, "The Quite Long Orchestra Name" is cut to its first 20 characters, "The
    // Quite Long Orche", while "Short" stays whole.
    const QList<M3UEntry> entries =
        parseM3uBody(lines(c.body), QString::fromUtf8(c.m3uPath), 20, disk.env());
    // An empty wantPath means the body must give no entry at all.
    if (!*c.wantPath) {
        EXPECT_TRUE(entries.isEmpty());
        return;
    }
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, QString::fromUtf8(c.wantPath));
    EXPECT_EQ(entries[0].title, QString::fromUtf8(c.wantTitle));
    EXPECT_EQ(entries[0].duration, QString::fromUtf8(c.wantDuration));
}

// Test names may only hold letters, digits and underscores, so every other character becomes "_":
// "relative path beside the list" turns into relative_path_beside_the_list. The unsigned char cast
// keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(M3U, EntryTable, ::testing::ValuesIn(kEntryCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// A list names media files and plain addresses only: another scheme, a decoder protocol, a
// file that is not media (a system file, the list itself, another list) gives no row, so
// lists naming each other cannot loop. A file name with a colon stays a file name.
TEST(M3UParse, ForeignAddressesAndNonMediaFilesGiveNoRow) {
    // Every path the body names exists on disk, so only the media test and the scheme test can
    // drop rows.
    FakeDisk disk;
    disk.files = {QStringLiteral("/etc/passwd"), QStringLiteral("/t/self.m3u"), QStringLiteral("/t/other.m3u"),
                  QStringLiteral("/t/a.mp3"), QStringLiteral("/t/Live: 1999.mp3")};
    M3UEnvironment env = disk.env();
    // Only .mp3 counts as media here, so /etc/passwd and both .m3u lists, including the list
    // itself, give no row.
    env.isMedia = [](const QString& p) { return p.endsWith(QLatin1String(".mp3")); };
    // The surviving rows keep body order: "Live: 1999.mp3" comes before the file address of a.mp3,
    // followed by the http address. The ../etc/passwd line resolves out of /t to a file that is
    // not media.
    const QStringList body = lines("#EXTM3U\nfile:///etc/passwd\n/etc/passwd\n../etc/passwd\n"
                                   "smb://host/share/a.mp3\nsftp://host/t/a.mp3\n"
                                   "concat:/t/a.mp3|/t/a.mp3\nsubfile,,0,100,:/t/a.mp3\n"
                                   "data:audio/mpeg;base64,AAAA\npipe:0\nfd:3\n"
                                   "self.m3u\nother.m3u\nLive: 1999.mp3\nfile:///t/a.mp3\nhttp://radio.example/a");
    QStringList got;
    for (const M3UEntry& e : parseM3uBody(body, QStringLiteral("/t/self.m3u"), 20, env))
        got << e.path;
    EXPECT_EQ(got, (QStringList{QStringLiteral("/t/Live: 1999.mp3"), QStringLiteral("/t/a.mp3"),
                                QStringLiteral("http://radio.example/a")}));
    // Other schemes and decoder protocols count as foreign, with the scheme matched regardless of
    // case, as SUBFILE shows.
    for (const char* text : {"smb://h/a", "concat:a|b", "SUBFILE,,0,9,:x", "data:x", "pipe:0"})
        EXPECT_TRUE(isForeignAddress(QString::fromUtf8(text))) << text;
    // A drive letter, a colon inside a file name, file and https addresses and a bare name are not
    // foreign.
    for (const char* text : {"D:\\a.mp3", "Live: 1999.mp3", "file:///a.mp3", "https://r/x", "a.mp3"})
        EXPECT_FALSE(isForeignAddress(QString::fromUtf8(text))) << text;
}

TEST(M3UParse, WalksLinesAndReportsNextPosition) {
    FakeDisk disk;
    disk.files = {QStringLiteral("/t/a.mp3"), QStringLiteral("/t/b.mp3")};
    const QStringList body = lines("#EXTM3U\n\n#EXTINF:1,A - B\na.mp3\nnot-there.mp3\nb.mp3");
    M3UEntry entry;
    int next = 0;
    // The header line gives no entry and moves on by one line.
    EXPECT_FALSE(parseM3uEntry(body, 0, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, 1);
    // The blank line is skipped the same way.
    EXPECT_FALSE(parseM3uEntry(body, 1, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, 2);
    // The info line and its path make one entry, so the next position jumps two lines to 4.
    EXPECT_TRUE(parseM3uEntry(body, 2, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, 4);
    // A missing file gives no entry but still advances by one.
    EXPECT_FALSE(parseM3uEntry(body, 4, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, 5);
    // A bare existing path is an entry on its own line.
    EXPECT_TRUE(parseM3uEntry(body, 5, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, 6);
    // Past the end there is nothing to read and the next position is -1.
    EXPECT_FALSE(parseM3uEntry(body, 6, QStringLiteral("/t/x.m3u"), 20, disk.env(), entry, next));
    EXPECT_EQ(next, -1);
}

TEST(M3UParse, DisplayTitleFallsBackOnFileName) {
    FakeDisk disk;
    TrackInfo noTags;
    // Loaded with a title but no artist, this counts as having no tags, so the file's base name is
    // used.
    noTags.loaded = true;
    noTags.title = QStringLiteral("Only a title");
    disk.tags.insert(QStringLiteral("/m/song.live.mp3"), noTags);
    disk.tags.insert(QStringLiteral("/m/tagged.mp3"),
                     tagged(QStringLiteral("T"), QStringLiteral("An Artist Of Great Length"), 1));
    // Only the last extension is removed: song.live.mp3 becomes song.live.
    EXPECT_EQ(displayTitle(QStringLiteral("/m/song.live.mp3"), 20, disk.env()),
              QStringLiteral("song.live"));
    // Without any info in the table the whole file name, extension included, is the title.
    EXPECT_EQ(displayTitle(QStringLiteral("/m/broken.mp3"), 20, disk.env()),
              QStringLiteral("broken.mp3"));
    // With the limit 9, "An Artist Of Great Length" is cut to "An Artist" before " - T" is added.
    EXPECT_EQ(displayTitle(QStringLiteral("/m/tagged.mp3"), 9, disk.env()),
              QStringLiteral("An Artist - T"));
    EXPECT_EQ(displayTitle(QStringLiteral("http://x/y.mp3"), 20, disk.env()),
              QStringLiteral("http://x/y.mp3"));
}

TEST(M3UParse, RelativePathOnSaving) {
    const QString list = QStringLiteral("/t/lists/a.m3u");
    // Inside the list's folder the path is written relative to it.
    EXPECT_EQ(relativeM3uPath(list, QStringLiteral("/t/lists/music/a.mp3")),
              QStringLiteral("music/a.mp3"));
    EXPECT_EQ(relativeM3uPath(list, QStringLiteral("/t/other/a.mp3")),
              QStringLiteral("/t/other/a.mp3"));
    // A folder whose name merely starts like the list's folder is not inside it.
    EXPECT_EQ(relativeM3uPath(list, QStringLiteral("/t/lists2/a.mp3")),
              QStringLiteral("/t/lists2/a.mp3"));
    // An address is never made relative.
    EXPECT_EQ(relativeM3uPath(list, QStringLiteral("http://t/lists/a")),
              QStringLiteral("http://t/lists/a"));
    // Drive paths match regardless of case and backslashes become "/" in the relative result.
    EXPECT_EQ(
        relativeM3uPath(QStringLiteral("D:\\Lists\\a.m3u"), QStringLiteral("d:\\lists\\x\\b.mp3")),
        QStringLiteral("x/b.mp3"));
}

} // namespace
