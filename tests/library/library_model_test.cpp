/*
 * Checks the music library model and its helpers against a temporary program folder. Each fixture
 * test adds folders, starts a full scan, a folder-page scan or a watched rescan, and waits for
 * libraryBuilt, folderPageBuilt or noticeChanged, or polls until busy() is false. It then reads
 * the list files back (UTF-16 media and all-paths lists, the video list and the folder list) and
 * compares paths, order and whole lines. Free functions get tests of their own: fstab and mount
 * parsing, the all-songs column builders, and the folder watcher. Expected lines take their
 * placeholder fields and notice texts from the strings set in SetUp.
 */
#include "core/text_file.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/library_mounts.h"
#include "library/library_watch.h"
#include "library/page_columns.h"
#include "media_fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::makeTone;
using test::writeBytes;

// Polls cond every 10 ms, and QTest::qWait keeps the event loop running so the model's queued work
// and signals can go on. cond is checked once more at the end, so a condition that turns true
// during the last wait still counts. With ms = 30000 that allows about 3000 polls.
bool waitFor(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(10);
    return cond();
}

class LibraryModelTest : public ::testing::Test {
protected:
    // Runs before every fixture test. The expected lines below rely on the first text ("Unknown")
    // filling tag fields that cannot be read, on the second being the notice text, and on the
    // third being the notice button text.
    void SetUp() override {
        lib = home.file(QStringLiteral("music"));
        QDir().mkpath(lib);
        model.setTexts({QStringLiteral("Unknown"), QStringLiteral("New files found"),
                        QStringLiteral("Add"), QStringLiteral("No folders")});
    }
    // Absolute path inside the music folder, in the same form the model writes into its lists, so
    // the two can be compared as strings.
    QString in(const QString& rel) const { return lib + u'/' + rel; }
    // Full path of a library data file, resolved through LibraryFile::path.
    QString data(const QString& rel) const { return LibraryFile::path(rel); }
    // Keeps only each media line's path, taken by entryPath, so order checks ignore tags and
    // lengths.
    QStringList mediaPaths() const {
        QStringList out;
        for (const QString& line : readUtf16List(data(LibraryFile::media())))
            out << entryPath(line);
        return out;
    }

    // Members are built in declaration order, so the temporary folder exists before the model is
    // constructed, and the model is destroyed before the folder.
    test::TempProgramFolder home{false};
    QString lib;
    LibraryModel model;
};

// A full scan files each name by type. notes.txt goes in no list. c.avi, which no pattern claims,
// is only in listALL. b.mp4 and x.MP4 are only in the video list, and y.Mp4 is in both the video
// list and the media list.
TEST_F(LibraryModelTest, FullScanSortsFilesIntoTheLists) {
    // A plug-in claims ".mp4"; none claims ".avi".
    model.setFileTypes(FileTypeTests(FileTypePatterns::build({QStringLiteral("*.mp4;*.m4a")})));
    ASSERT_TRUE(makeTone(in(QStringLiteral("a.mp3")), 1.0));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("b.mp4")), QByteArray(100, 'x')));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("c.avi")), QByteArray(100, 'x')));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("x.MP4")), QByteArray(100, 'x')));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("y.Mp4")), QByteArray(100, 'x')));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("notes.txt")), QByteArray(10, 'x')));
    // The folder must be registered before scanLibrary, which walks only the registered folders.
    ASSERT_TRUE(model.addFolder(lib));

    // The spies are attached before the scan starts so that no emission is missed.
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    QSignalSpy progress(&model, &LibraryModel::scanProgress);
    ASSERT_TRUE(model.scanLibrary());
    EXPECT_FALSE(model.scanLibrary()); // one scan at a time
    // Each wait returns on the next libraryBuilt within 60 s, so the spy can be reused for later
    // scans.
    ASSERT_TRUE(built.wait(60000));
    // A scan with several files reports progress at least once before it finishes.
    EXPECT_FALSE(progress.isEmpty());

    const QStringList all{in(QStringLiteral("a.mp3")), in(QStringLiteral("b.mp4")),
                          in(QStringLiteral("c.avi")), in(QStringLiteral("x.MP4")),
                          in(QStringLiteral("y.Mp4"))};
    EXPECT_EQ(model.listALL(), all);
    // x.MP4 is left out of the audio like x.mp4; x.Mp4 is not.
    EXPECT_EQ(mediaPaths(),
              QStringList({in(QStringLiteral("a.mp3")), in(QStringLiteral("y.Mp4"))}));
    EXPECT_EQ(model.Videolist(),
              QStringList({in(QStringLiteral("b.mp4")), in(QStringLiteral("x.MP4")),
                           in(QStringLiteral("y.Mp4"))}));
    // The video list on disk and the one in memory must match, in the same order.
    EXPECT_EQ(readUtf16List(data(LibraryFile::video())), model.Videolist());
    // A full build announces nothing, so the list of new songs stays empty.
    EXPECT_TRUE(model.musicall().isEmpty());
    // y.Mp4 holds no audio: it is listed with the file-name title and no length.
    EXPECT_EQ(readUtf16List(data(LibraryFile::media())).value(1),
              QStringLiteral("y|Unknown|Unknown|Unknown|Unknown|%1|0:0")
                  .arg(in(QStringLiteral("y.Mp4"))));
    // The media list is written as UTF-16 little-endian, so it starts with the byte order mark FF
    // FE.
    EXPECT_TRUE(test::readBytes(data(LibraryFile::media())).startsWith("\xFF\xFE"));
}

// The files are created out of order, yet the expected list follows names: a.wav, then b/, then
// B2/, then c.wav. A case-sensitive sort would put B2/z.wav first, so the walk's order cannot be
// plain code-unit order.
TEST_F(LibraryModelTest, ScanOrderFollowsTheWalkAndRescanDoesNotDuplicate) {
    for (const char* rel : {"b/2.wav", "a.wav", "b/1.wav", "c.wav", "B2/z.wav"})
        ASSERT_TRUE(writeBytes(in(QString::fromUtf8(rel)), test::pcmWav(8000, 8000)));
    ASSERT_TRUE(model.addFolder(lib));
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList order{in(QStringLiteral("a.wav")), in(QStringLiteral("b/1.wav")),
                            in(QStringLiteral("b/2.wav")), in(QStringLiteral("B2/z.wav")),
                            in(QStringLiteral("c.wav"))};
    EXPECT_EQ(mediaPaths(), order);
    // A second full scan over the same files must give exactly the same list.
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    EXPECT_EQ(mediaPaths(), order); // rebuilt, not appended
}

TEST_F(LibraryModelTest, BrokenFilesNeverStopTheScan) {
    ASSERT_TRUE(writeBytes(in(QStringLiteral("01 zero.mp3")), {}));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("02 noise.mp3")), test::noise(100000)));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("03 text.ogg")), QByteArrayLiteral("not audio")));
    ASSERT_TRUE(makeTone(in(QStringLiteral("04 good.mp3")), 2.0,
                         {QStringLiteral("-metadata"), QStringLiteral("title=Good")}));
    ASSERT_TRUE(makeTone(in(QStringLiteral("05 cut.mp3")), 10.0));
    ASSERT_TRUE(test::truncateTo(in(QStringLiteral("05 cut.mp3")), 0.3));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("06 noise.xm")), test::noise(3000, 9)));
    ASSERT_TRUE(makeTone(in(QStringLiteral("07 last.ogg")), 2.0,
                         {QStringLiteral("-metadata"), QStringLiteral("title=Last")}));
    // Clears every permission on the empty file, so the scan also meets a file it may be unable to
    // open.
    QFile::setPermissions(in(QStringLiteral("01 zero.mp3")), QFileDevice::Permissions());
    ASSERT_TRUE(model.addFolder(lib));
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList lines = readUtf16List(data(LibraryFile::media()));
    // Stops here if the count is wrong, which keeps lines[0]..lines[6] below in range.
    ASSERT_EQ(lines.size(), 7);
    // Line layout, as PageColumns reads it below: title|artist|album|genre|year|path|length. These
    // are the four middle fields with no tags read.
    const QString u = QStringLiteral("|Unknown|Unknown|Unknown|Unknown|");
    EXPECT_EQ(lines[0], QStringLiteral("01 zero") + u + in(QStringLiteral("01 zero.mp3")) +
                            QStringLiteral("|0:0"));
    EXPECT_EQ(lines[1], QStringLiteral("02 noise") + u + in(QStringLiteral("02 noise.mp3")) +
                            QStringLiteral("|0:0"));
    EXPECT_EQ(lines[2], QStringLiteral("03 text") + u + in(QStringLiteral("03 text.ogg")) +
                            QStringLiteral("|0:0"));
    // The title comes from the tag, not the file name, and the 2-second tone shows as 0:2.
    EXPECT_EQ(lines[3], QStringLiteral("Good") + u + in(QStringLiteral("04 good.mp3")) +
                            QStringLiteral("|0:2"));
    EXPECT_EQ(lines[4], QStringLiteral("05 cut") + u + in(QStringLiteral("05 cut.mp3")) +
                            QStringLiteral("|0:0"));
    EXPECT_EQ(lines[5], QStringLiteral("06 noise") + u + in(QStringLiteral("06 noise.xm")) +
                            QStringLiteral("|0:0"));
    EXPECT_EQ(lines[6], QStringLiteral("Last") + u + in(QStringLiteral("07 last.ogg")) +
                            QStringLiteral("|0:2"));
}

// After a full scan, new files appear in sub/ and reach the model through onWatchedChange. A
// change to a non-media file does nothing. A change to a song sets libraryChanged at once, and the
// rescan later emits noticeChanged with NewFiles. adoptNewFiles appends the found songs after the
// old media lines, hands them to the new-music playlist callback, hides the notice and empties
// musicall.
TEST_F(LibraryModelTest, WatchedRescanAnnouncesAndAdoptionAppends) {
    ASSERT_TRUE(makeTone(in(QStringLiteral("old.mp3")), 1.0));
    ASSERT_TRUE(model.addFolder(lib));
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList before = readUtf16List(data(LibraryFile::media()));

    ASSERT_TRUE(makeTone(in(QStringLiteral("sub/new.mp3")), 1.0));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("sub/clip.mkv")), QByteArray(10, 'v')));
    QSignalSpy notice(&model, &LibraryModel::noticeChanged);
    // Neither busy nor libraryChanged is set by a name that is not media.
    model.onWatchedChange(lib, QStringLiteral("sub/cover.jpg"), true); // not media: nothing
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.libraryChanged());
    model.onWatchedChange(lib, QStringLiteral("sub/new.mp3"), true);
    model.onWatchedChange(lib, QStringLiteral("sub/new.mp3"), true); // queued behind the first
    EXPECT_TRUE(model.libraryChanged());
    // The notice can fire before the second, queued request has ended.
    ASSERT_TRUE(notice.wait(30000));
    // Waiting for busy() to turn false lets both requests finish before musicall is read.
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 30000));
    EXPECT_EQ(model.notice(), LibraryNotice::NewFiles);
    EXPECT_EQ(model.noticeText(), QStringLiteral("New files found"));
    // Exactly one entry, even though two requests named the same file and a clip was added beside
    // it.
    EXPECT_EQ(model.musicall(), QStringList{in(QStringLiteral("sub/new.mp3"))});
    EXPECT_FALSE(model.Videolist().contains(in(QStringLiteral("sub/clip.mkv")))); // video test only

    QStringList playlist;
    // The callback stores what adoptNewFiles passes on, so the test can check it below.
    model.setNewMusicPlaylist([&](const QStringList& p) { playlist = p; });
    // Adoption runs a build of its own, which ends with libraryBuilt.
    ASSERT_TRUE(model.adoptNewFiles());
    ASSERT_TRUE(built.wait(60000));
    EXPECT_EQ(model.notice(), LibraryNotice::Hidden);
    EXPECT_EQ(playlist, QStringList{in(QStringLiteral("sub/new.mp3"))});
    const QStringList after = readUtf16List(data(LibraryFile::media()));
    // The adopted song is added after the old lines, which stay unchanged and in order.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(entryPath(after.last()), in(QStringLiteral("sub/new.mp3")));
    // Adopting consumes the new-song list.
    EXPECT_TRUE(model.musicall().isEmpty());

    // The adopted file is known now: another change announces nothing.
    notice.clear();
    // The same path again: it is now in the library, so nothing is new.
    model.onWatchedChange(lib, QStringLiteral("sub/new.mp3"), true);
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 30000));
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_TRUE(model.musicall().isEmpty());
}

// "wayALL.list" is read when first needed: a rescan right after the start must still add to
// the whole list of the file, and a reload reads the file again.
TEST_F(LibraryModelTest, WatchedRescanAfterStartKeepsTheWholeWayAllList) {
    // The list is loaded from wayAll.list, then the folder gets a rescan with c added on disk.
    const QString a = in(QStringLiteral("a.mp3")), b = in(QStringLiteral("b.mp3")),
                  c = in(QStringLiteral("c.mp3"));
    // This path is outside every folder and not on disk. It must survive the rescan, which shows
    // the rescan adds to the loaded list instead of rebuilding it from the folder.
    const QString gone = QStringLiteral("/elsewhere/gone.mp3");
    ASSERT_TRUE(makeTone(a, 0.5));
    ASSERT_TRUE(makeTone(b, 0.5));
    ASSERT_TRUE(model.addFolder(lib));
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::wayAll()), {a, b, gone}));
    model.loadLibraryLists();
    ASSERT_TRUE(makeTone(c, 0.5));
    // Only c is missing from the loaded list, so it is added at the end: {a, b, gone, c}.
    model.rescanWatchedFolder(lib);
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 30000));
    EXPECT_EQ(model.listALL(), (QStringList{a, b, gone, c}));

    // Rewriting the file and reloading must replace what the model holds, not merge it with {a, b,
    // gone, c}.
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::wayAll()), {b}));
    model.loadLibraryLists();
    EXPECT_EQ(model.listALL(), QStringList{b});
    model.rescanWatchedFolder(lib);
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 30000));
    // b from the file, plus a and c found on disk, makes 3 entries. gone is no longer listed
    // because the file no longer holds it.
    EXPECT_EQ(model.listALL().size(), 3);
    EXPECT_EQ(model.listALL().first(), b);
}

// Line-break characters are removed from tag values: "Line\nBreak" is stored as LineBreak and
// "A\r\nB" as AB. Each song stays on one line of the list.
TEST_F(LibraryModelTest, LineBreaksInTagsOrNamesNeverSplitAnEntry) {
    ASSERT_TRUE(makeTone(in(QStringLiteral("tagged.mp3")), 1.0,
                         {QStringLiteral("-metadata"), QStringLiteral("title=Line\nBreak"),
                          QStringLiteral("-metadata"), QStringLiteral("artist=A\r\nB")}));
    // No line can hold this path: the file is left out rather than stored broken.
    ASSERT_TRUE(writeBytes(in(QStringLiteral("bad\nname.wav")), test::pcmWav(8000, 8000)));
    ASSERT_TRUE(model.addFolder(lib));
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList lines = readUtf16List(data(LibraryFile::media()));
    // On failure, the stored lines are printed joined with '/' so the split can be seen.
    ASSERT_EQ(lines.size(), 1) << lines.join(u'/').toStdString();
    // The 1-second tone shows as 0:1, and the unset album, genre and year fields are Unknown.
    EXPECT_EQ(lines[0], QStringLiteral("LineBreak|AB|Unknown|Unknown|Unknown|%1|0:1")
                            .arg(in(QStringLiteral("tagged.mp3"))));
    // The file with a line break in its name is also missing from the all-paths list.
    EXPECT_EQ(model.listALL(), QStringList{in(QStringLiteral("tagged.mp3"))});

    // Read back, the entry is the same file: a rescan has nothing new to announce.
    QSignalSpy notice(&model, &LibraryModel::noticeChanged);
    model.onWatchedChange(lib, QStringLiteral("tagged.mp3"), true);
    // The file that was left out must not be announced as new either.
    model.onWatchedChange(lib, QStringLiteral("bad\nname.wav"), true);
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 30000));
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_TRUE(model.musicall().isEmpty());
}

// Two registered folders, the second standing for a removable drive. While that folder is missing,
// a full scan keeps its media and video lines unchanged. When it is back, its files are found once
// and not added a second time.
TEST_F(LibraryModelTest, ScanWhileADriveIsOutKeepsItsEntries) {
    // A plug-in claims ".mp4", so the drive holds a video as well as a song.
    model.setFileTypes(FileTypeTests(FileTypePatterns::build({QStringLiteral("*.mp4")})));
    // The drive lies beside the music folder, not inside it, so it is registered on its own.
    const QString drive = home.file(QStringLiteral("drive"));
    const QString song = drive + QStringLiteral("/d.wav"), clip = drive + QStringLiteral("/v.mp4");
    ASSERT_TRUE(writeBytes(in(QStringLiteral("a.wav")), test::pcmWav(8000, 8000)));
    ASSERT_TRUE(writeBytes(song, test::pcmWav(8000, 8000)));
    ASSERT_TRUE(writeBytes(clip, QByteArray(100, 'v')));
    ASSERT_TRUE(model.addFolder(lib));
    ASSERT_TRUE(model.addFolder(drive));
    QSignalSpy built(&model, &LibraryModel::libraryBuilt);
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList before = readUtf16List(data(LibraryFile::media()));
    // Folders are scanned in the order they were added, so the drive's song comes after a.wav.
    ASSERT_EQ(mediaPaths(), (QStringList{in(QStringLiteral("a.wav")), song}));
    ASSERT_EQ(readUtf16List(data(LibraryFile::video())), QStringList{clip});

    // The drive is taken out and a song is added elsewhere: the scan keeps the drive's lines.
    ASSERT_TRUE(QDir().rename(drive, drive + QStringLiteral("-out")));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("b.wav")), test::pcmWav(8000, 8000)));
    // Full scan while the drive folder is missing.
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    const QStringList lines = readUtf16List(data(LibraryFile::media()));
    // b.wav is added after a.wav, and the drive's song, though unreadable now, keeps its place
    // after the music folder's songs.
    EXPECT_EQ(mediaPaths(),
              (QStringList{in(QStringLiteral("a.wav")), in(QStringLiteral("b.wav")), song}));
    // The kept line is the old one unchanged, tags and length included, not a placeholder line.
    EXPECT_EQ(lines.value(2), before.value(1));
    EXPECT_EQ(readUtf16List(data(LibraryFile::video())), QStringList{clip});
    EXPECT_EQ(model.Videolist(), QStringList{clip});

    // Back in, its files are found again, once.
    ASSERT_TRUE(QDir().rename(drive + QStringLiteral("-out"), drive));
    ASSERT_TRUE(model.scanLibrary());
    ASSERT_TRUE(built.wait(60000));
    // Scanning with the drive back must not add its song a second time.
    EXPECT_EQ(mediaPaths(),
              (QStringList{in(QStringLiteral("a.wav")), in(QStringLiteral("b.wav")), song}));
    EXPECT_EQ(readUtf16List(data(LibraryFile::video())), QStringList{clip});
}

// Parses fstab text and a mounted-points list, then decides whether a folder sits on a drive that
// is listed but not mounted. The comment line and the swap entry's "none" are dropped. \040
// becomes a space, and the tab-separated line is read like the others.
TEST(LibraryMounts, AnEmptyMountPointOfADriveThatIsOutIsNotALibrary) {
    const QString fstab = QStringLiteral("# /etc/fstab\n"
                                         "UUID=1 /               ext4 defaults 0 1\n"
                                         "UUID=2 none            swap sw       0 0\n"
                                         "UUID=3 /mnt/usb        vfat noauto   0 0\n"
                                         "UUID=4 /media/My\\040Music ext4 noauto 0 0\n"
                                         "\tUUID=5\t/srv/share\tnfs\tdefaults 0 0\n");
    const QStringList points = fstabMountPoints(fstab);
    EXPECT_EQ(points,
              (QStringList{QStringLiteral("/"), QStringLiteral("/mnt/usb"),
                           QStringLiteral("/media/My Music"), QStringLiteral("/srv/share")}));
    // Same octal escape in the mounted list. The NFS source with a colon is still read by field.
    const QStringList mounted =
        mountedPoints(QStringLiteral("/dev/sda1 / ext4 rw 0 0\nserver:/x /srv/share nfs rw 0 "
                                     "0\n/dev/sdb1 /media/My\\040Music ext4 rw 0 0\n"));
    EXPECT_EQ(mounted.value(2), QStringLiteral("/media/My Music"));
    // Each case is a folder and the answer folderMountAbsent must give for it.
    const struct {
        const char* folder;
        bool absent;
    } cases[] = {
        {"/mnt/usb", true},             // the mount point itself, left empty
        {"/mnt/usb/Music", true},       // a folder on that drive
        {"/mnt/usbstick/Music", false}, // only a name that begins the same
        {"/media/My Music/a", false},   // mounted
        {"/srv/share/songs", false},    // mounted
        {"/home/u/Music", false},       // on the root file system
    };
    // The deepest fstab point that holds the folder decides. For example, /srv/share/songs is
    // under both / and /srv/share; /srv/share is mounted here, so the folder is present.
    for (const auto& c : cases)
        EXPECT_EQ(folderMountAbsent(QString::fromUtf8(c.folder), points, mounted), c.absent)
            << c.folder;
    // With nothing mounted at /srv/share, the share's folders cannot be read either.
    EXPECT_TRUE(
        folderMountAbsent(QStringLiteral("/srv/share/songs"), points, {QStringLiteral("/")}));
}

// The folder file keeps every added folder, including one that is missing at start. folders()
// offers only those that exist, and removeFolder's index counts in that offered list. clearFolders
// empties the folder file and leaves the media and video lists holding only the byte order mark.
TEST_F(LibraryModelTest, FolderListAndClearing) {
    const QString a = home.file(QStringLiteral("A")), b = home.file(QStringLiteral("B"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    ASSERT_TRUE(model.addFolder(a));
    ASSERT_TRUE(model.addFolder(b));
    // A duplicate is refused, and so is a path that does not exist.
    EXPECT_FALSE(model.addFolder(a)); // already there
    EXPECT_FALSE(model.addFolder(home.file(QStringLiteral("none"))));
    // Plain-text folder file, in the order the folders were added.
    EXPECT_EQ(readLines(data(LibraryFile::findFolder())), QStringList({a, b}));

    // A folder that is missing at start is not offered but stays in the file.
    QDir(a).removeRecursively();
    // A fresh model, which must read its folders from the file.
    LibraryModel again;
    again.loadFolders();
    EXPECT_EQ(again.folders(), QStringList{b});
    const QString c = home.file(QStringLiteral("C"));
    QDir().mkpath(c);
    // Adding c rewrites the file, and the missing a is kept in it.
    ASSERT_TRUE(again.addFolder(c));
    EXPECT_EQ(readLines(data(LibraryFile::findFolder())), QStringList({a, b, c}));
    // Index 0 of folders() is b, not a, because a is not offered; the file becomes {a, c}.
    ASSERT_TRUE(again.removeFolder(0));
    EXPECT_EQ(readLines(data(LibraryFile::findFolder())), QStringList({a, c}));
    // An index past the end returns false and changes nothing.
    EXPECT_FALSE(again.removeFolder(5));

    ASSERT_TRUE(
        writeUtf16List(data(LibraryFile::media()), {QStringLiteral("t|a|b|g|y|/x.mp3|1:0")}));
    ASSERT_TRUE(again.clearFolders());
    EXPECT_TRUE(again.folders().isEmpty());
    EXPECT_TRUE(readLines(data(LibraryFile::findFolder())).isEmpty());
    EXPECT_EQ(test::readBytes(data(LibraryFile::media())), QByteArrayLiteral("\xFF\xFE"));
    EXPECT_EQ(test::readBytes(data(LibraryFile::video())), QByteArrayLiteral("\xFF\xFE"));
}

// scanLibrary with a path builds entries for the folder page only. The music folder is not
// registered here. The media list must stay the same byte for byte, and no video list may be
// created.
TEST_F(LibraryModelTest, FolderPageScanLeavesTheLibraryFilesAlone) {
    ASSERT_TRUE(
        writeUtf16List(data(LibraryFile::media()), {QStringLiteral("t|a|b|g|y|/x.mp3|1:0")}));
    const QByteArray before = test::readBytes(data(LibraryFile::media()));
    ASSERT_TRUE(writeBytes(in(QStringLiteral("page.wav")), test::pcmWav(8000, 8000)));
    QSignalSpy page(&model, &LibraryModel::folderPageBuilt);
    // The result arrives through folderPageBuilt, not libraryBuilt.
    ASSERT_TRUE(model.scanLibrary(lib));
    ASSERT_TRUE(page.wait(60000));
    // Same line format as the media list, and the 1-second WAV shows as 0:1.
    EXPECT_EQ(model.folderPageEntries(),
              QStringList{QStringLiteral("page|Unknown|Unknown|Unknown|Unknown|%1|0:1")
                              .arg(in(QStringLiteral("page.wav")))});
    EXPECT_EQ(test::readBytes(data(LibraryFile::media())), before);
    EXPECT_FALSE(QFile::exists(data(LibraryFile::video())));
}

// The video list is written as UTF-8 while the other lists are UTF-16, so the load must read both
// encodings; the Cyrillic name checks that non-ASCII text round-trips. A plain load leaves
// musicall empty even when the new-songs file has entries. reloadFromCheckMode then takes those
// entries and shows the NewFiles notice with the Add button.
TEST_F(LibraryModelTest, OkHandOffReloadsTheListsAndShowsTheNotice) {
    ASSERT_TRUE(writeListFile(data(LibraryFile::video()), {QStringLiteral("/v/1.mkv")},
                              TextEncoding::Utf8));
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::wayAll()),
                               {QStringLiteral("/v/1.mkv"), QStringLiteral("/m/Ёж.mp3")}));
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::musicAll()), {QStringLiteral("/m/Ёж.mp3")}));
    model.loadLibraryLists();
    EXPECT_EQ(model.Videolist(), QStringList{QStringLiteral("/v/1.mkv")});
    EXPECT_TRUE(model.musicall().isEmpty());
    // After this call the new-songs list file has been read and the notice shown.
    model.reloadFromCheckMode();
    EXPECT_EQ(model.listALL().size(), 2);
    EXPECT_EQ(model.musicall(), QStringList{QStringLiteral("/m/Ёж.mp3")});
    EXPECT_EQ(model.notice(), LibraryNotice::NewFiles);
    EXPECT_EQ(model.noticeButtonText(), QStringLiteral("Add"));
}

TEST(PageColumns, KeepsExistingFilesInOrder) {
    test::TempProgramFolder home(false);
    // This path contains '|' yet comes back whole from path(0), so the path field is not cut at
    // that bar.
    const QString a = home.file(QStringLiteral("a|1.mp3")), b = home.file(QStringLiteral("b.mp3"));
    ASSERT_TRUE(writeBytes(a, "x"));
    ASSERT_TRUE(writeBytes(b, "x"));
    QStringList lines;
    for (int i = 0; i < 3000; ++i) // enough to be split between threads
        lines << QStringLiteral("T%1|Ar|Al|G|2000|%2|1:%3")
                     .arg(i)
                     .arg(i % 3 == 0   ? a
                          : i % 3 == 1 ? b
                                       : QStringLiteral("/gone.mp3"))
                     .arg(i % 60);
    lines << QStringLiteral("short|line") << QString();
    const LibraryColumns c = buildAllSongsColumns(lines);
    ASSERT_EQ(c.size(), 2000);
    EXPECT_EQ(c.title(0), QStringLiteral("T0"));
    EXPECT_EQ(c.path(0), a);
    EXPECT_EQ(c.title(1), QStringLiteral("T1"));
    EXPECT_EQ(c.title(1999), QStringLiteral("T2998"));
    EXPECT_EQ(c.duration(1), QStringLiteral("1:1"));
    EXPECT_EQ(c.year(5), QStringLiteral("2000"));

    // The whole-file reader cuts the text between threads at line breaks: same rows.
    ASSERT_TRUE(writeUtf16List(home.file(QStringLiteral("media.list")), lines));
    // The same lines read from a UTF-16 file, and then from one joined string, must give columns
    // equal to the list-built ones.
    const LibraryColumns f = loadAllSongsColumns(home.file(QStringLiteral("media.list")));
    EXPECT_EQ(f, c);
    EXPECT_EQ(buildAllSongsColumnsFromText(lines.join(u'\n')), c);
}

// Rows share the list's text; copies, subsets and edited rows must still read as their own.
TEST(PageColumns, CopiesSubsetsAndEditsKeepTheirOwnFields) {
    test::TempProgramFolder home(false);
    // A non-ASCII file name and a name containing '|', both of which must come back as paths
    // unchanged.
    const QString a = home.file(QStringLiteral("Ёж.mp3")), b = home.file(QStringLiteral("b|c.ogg"));
    ASSERT_TRUE(writeBytes(a, "x"));
    ASSERT_TRUE(writeBytes(b, "x"));
    // The lines mix CRLF and LF endings. Row 3 has an empty album and an empty year.
    const QString text =
        QStringLiteral("T1|A1|Al1|G1|2001|%1|1:01\r\n"
                       "T2|A2|Al2|G2|2002|%1\r\n" // no duration: the path is the rest
                       "T3|A3||G3||%2|3:03\n")
            .arg(a, b);
    const LibraryColumns c = buildAllSongsColumnsFromText(text);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c.path(1), a);
    EXPECT_EQ(c.path(2), b);
    EXPECT_TRUE(c.duration(1).isEmpty());
    // An empty field reads as a null QString in the column.
    EXPECT_EQ(c.column(SongField::Album),
              (QStringList{QStringLiteral("Al1"), QStringLiteral("Al2"), QString()}));
    // Row 3 and row -1 are out of range and read as empty views rather than failing.
    EXPECT_TRUE(c.view(3, SongField::Title).isEmpty());
    EXPECT_TRUE(c.view(-1, SongField::Path).isEmpty());

    // An edited row in a copy: the original keeps its fields, the copy keeps the row's path.
    LibraryColumns edited = c;
    LibraryColumns entry;
    entry.appendRow({u"New", u"NA", u"NAl", u"NG", u"1999", u"/elsewhere.mp3", u"9:09"});
    // Title and length come from entry, but path(0) stays a, as the check below shows.
    edited.replaceRow(0, entry);
    EXPECT_EQ(edited.title(0), QStringLiteral("New"));
    EXPECT_EQ(edited.duration(0), QStringLiteral("9:09"));
    EXPECT_EQ(edited.path(0), a);
    // The copy was edited, yet the original still reads its own first row.
    EXPECT_EQ(c.title(0), QStringLiteral("T1"));
    EXPECT_EQ(edited.title(2), QStringLiteral("T3"));
    EXPECT_NE(edited, c);

    // Subsets over the same text, rows appended from themselves and from other texts.
    LibraryColumns subset = c.emptySharingText();
    subset.appendRow(c, 2);
    subset.appendRow(edited, 0);
    // Appending from itself copies its current row 0 (T3) to the end.
    subset.appendRow(subset, 0);
    subset.appendRow(c, 7); // no such row: nothing
    ASSERT_EQ(subset.size(), 3);
    EXPECT_EQ(subset.title(0), QStringLiteral("T3"));
    EXPECT_EQ(subset.title(1), QStringLiteral("New"));
    EXPECT_EQ(subset.title(2), QStringLiteral("T3"));

    // entry gives 1 row, plus c's 3 rows makes 4, plus subset's 3 rows makes 7, and appending
    // itself doubles that to 14.
    LibraryColumns joined = entry;
    joined.append(c);
    joined.append(subset);
    joined.append(joined);
    ASSERT_EQ(joined.size(), 14);
    const QStringList titles = joined.column(SongField::Title);
    EXPECT_EQ(titles.mid(0, 7),
              (QStringList{QStringLiteral("New"), QStringLiteral("T1"), QStringLiteral("T2"),
                           QStringLiteral("T3"), QStringLiteral("T3"), QStringLiteral("New"),
                           QStringLiteral("T3")}));
    EXPECT_EQ(titles.mid(7), titles.mid(0, 7));
    // The last row is subset's row 2, which came from c's row 2, so its path is b.
    EXPECT_EQ(joined.path(13), b);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// The watcher covers every registered folder. A copy into the first of two folders must emit the
// NewFiles notice within a second and leave the copied song in musicall.
TEST(LibraryWatchTest, CopyIntoAnyLibraryFolderShowsTheNoticeWithinASecond) {
    test::TempProgramFolder home(false);
    const QString first = home.file(QStringLiteral("first")),
                  second = home.file(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    QTemporaryDir source;
    const QString song = source.filePath(QStringLiteral("song.wav"));
    ASSERT_TRUE(writeBytes(song, test::pcmWav(8000, 8000)));

    LibraryModel model;
    ASSERT_TRUE(model.addFolder(first));
    ASSERT_TRUE(model.addFolder(second));
    LibraryWatch watch(&model);
    // start is expected to return 2 for the two folders passed to it.
    ASSERT_EQ(watch.start(model.folders()), 2);
    QSignalSpy notice(&model, &LibraryModel::noticeChanged);
    QElapsedTimer t;
    t.start();
    // The copy goes into the first folder, so a watcher covering only the last folder would fail
    // this check.
    ASSERT_TRUE(QFile::copy(song, first + QStringLiteral("/song.wav"))); // not the last folder
    ASSERT_TRUE(notice.wait(1000));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(model.notice(), LibraryNotice::NewFiles);
    EXPECT_TRUE(model.libraryChanged());
    // The notice can come before the rescan ends, so musicall is read only after busy() turns
    // false.
    ASSERT_TRUE(waitFor([&] { return !model.busy(); }, 5000));
    EXPECT_EQ(model.musicall(), QStringList{first + QStringLiteral("/song.wav")});
}

} // namespace
} // namespace korvex
