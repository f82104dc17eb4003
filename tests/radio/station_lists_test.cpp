// The station list model on a throw-away program folder: listing, the station view, every
// list and station command, encodings kept, refused names.
#include "core/text_codec.h"
#include "core/text_file.h"
#include "playlists/now_playing.h"
#include "radio/radio_play.h"
#include "radio/station_lists.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvex;
using korvex::test::TempProgramFolder;

namespace {

// Produces a list file's bytes as they would lie on disk in the given encoding.
QByteArray bytesOf(const QStringList& lines, TextEncoding encoding) {
    return encodeText(joinLines(lines), encoding);
}

// readTextFile returns the lines together with the encoding it detected. A read failure is
// recorded as a non-fatal test failure, and an empty TextList comes back.
TextList readBack(const TempProgramFolder& folder, const QString& relative) {
    TextList list;
    EXPECT_TRUE(readTextFile(folder.file(relative), list)) << relative.toStdString();
    return list;
}

// The helpers address each list by name as Radio/<name>.zrl in the temporary program folder.
class StationListsTest : public ::testing::Test {
protected:
    TempProgramFolder folder{false};
    StationLists lists;

    void writeList(const QString& name, const QStringList& lines,
                   TextEncoding encoding = TextEncoding::Utf8) {
        folder.write(QStringLiteral("Radio/") + name + QStringLiteral(".zrl"), bytesOf(lines, encoding));
    }
    QStringList fileLines(const QString& name) {
        return readBack(folder, QStringLiteral("Radio/") + name + QStringLiteral(".zrl")).lines;
    }
    bool listExists(const QString& name) {
        return QFileInfo::exists(folder.file(QStringLiteral("Radio/") + name + QStringLiteral(".zrl")));
    }
};

} // namespace

// No Radio folder exists before loading. loadLists creates Radio and Radio/Temp and emits
// listsChanged exactly once. With no list selected, delete and rename both fail.
TEST_F(StationListsTest, MissingFoldersAreCreatedAndAnEmptyFolderShowsNothing) {
    ASSERT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Radio"))));
    QSignalSpy listsSpy(&lists, &StationLists::listsChanged);
    lists.loadLists();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Radio/Temp"))).isDir());
    EXPECT_TRUE(lists.listNames().isEmpty());
    EXPECT_EQ(lists.rowCount(), 0);
    EXPECT_TRUE(lists.selectedList().isEmpty());
    EXPECT_EQ(listsSpy.count(), 1);
    EXPECT_FALSE(lists.deleteList().ok);
    EXPECT_FALSE(lists.renameList(QStringLiteral("x")).ok);
}

TEST_F(StationListsTest, LoadListsNamesFilesAndShowsTheFirstWithTheLineRules) {
    writeList(QStringLiteral("rock"), {QStringLiteral("R|http://r")});
    writeList(QStringLiteral("Jazz"), {QStringLiteral("Jazz FM|http://jazz.example/live"),
                                       QStringLiteral("No bar here"),
                                       QStringLiteral("Two|http://two.example|third"),
                                       QString()});
    // A folder named folder.zrl, an upper-case .ZRL file and a .txt file must not show up. Only
    // regular files with the lower-case .zrl extension count as lists.
    QDir().mkpath(folder.file(QStringLiteral("Radio/folder.zrl"))); // a folder is not a list
    folder.write(QStringLiteral("Radio/upper.ZRL"), "U|u");           // nor another spelling
    folder.write(QStringLiteral("Radio/notes.txt"), "x");
    lists.loadLists();

    EXPECT_EQ(lists.listNames(), (QStringList{QStringLiteral("Jazz"), QStringLiteral("rock")}));
    // After loading, the first name in the list order is opened as the station view.
    EXPECT_EQ(lists.selectedList(), QStringLiteral("Jazz"));
    EXPECT_EQ(lists.source(), StationSource::OwnList);
    // The Jazz rows follow the line rules: a bare name gets an empty address, a third field is
    // dropped, and an empty line stays as an empty row.
    EXPECT_EQ(lists.stationNames(), (QStringList{QStringLiteral("Jazz FM"), QStringLiteral("No bar here"),
                                                 QStringLiteral("Two"), QString()}));
    EXPECT_EQ(lists.stationAddresses(),
              (QStringList{QStringLiteral("http://jazz.example/live"), QString(),
                           QStringLiteral("http://two.example"), QString()}));

    ASSERT_TRUE(lists.openList(QStringLiteral("rock")).ok);
    EXPECT_EQ(lists.rowCount(), 1);
    // A name with a path part is refused instead of opening a file outside Radio.
    EXPECT_FALSE(lists.openList(QStringLiteral("../outside")).ok);
}

// Each encoding is written, loaded, extended, shortened and copied into. After each write, the
// file must read back in the encoding it started with.
TEST_F(StationListsTest, ListsKeepTheEncodingTheyWereReadIn) {
    const QString cyrillic = QString::fromUtf16(u"Радио Рекорд");
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE,
                                  TextEncoding::Utf16BE, TextEncoding::Legacy}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        writeList(QStringLiteral("list"), {cyrillic + QStringLiteral("|http://record.example/")}, encoding);
        lists.loadLists();
        ASSERT_EQ(lists.stationNames().value(0), cyrillic);

        ASSERT_TRUE(lists.addStation(QString::fromUtf16(u"Ещё"), QStringLiteral("http://more/")).ok);
        TextList after = readBack(folder, QStringLiteral("Radio/list.zrl"));
        EXPECT_EQ(after.encoding, encoding);
        EXPECT_EQ(after.lines, (QStringList{cyrillic + QStringLiteral("|http://record.example/"),
                                            QString::fromUtf16(u"Ещё|http://more/")}));

        ASSERT_TRUE(lists.deleteStation(0).ok);
        after = readBack(folder, QStringLiteral("Radio/list.zrl"));
        EXPECT_EQ(after.encoding, encoding);
        EXPECT_EQ(after.lines, QStringList{QString::fromUtf16(u"Ещё|http://more/")});

        // The copy target is the list being shown, and row 0 is the one remaining station.
        lists.chooseCopyTarget(QStringLiteral("list"));
        ASSERT_TRUE(lists.setPendingStation(0));
        ASSERT_TRUE(lists.copyPendingToTarget().ok);
        EXPECT_EQ(readBack(folder, QStringLiteral("Radio/list.zrl")).encoding, encoding);
    }
}

TEST_F(StationListsTest, NewListIsEmptyInTheDefaultEncodingAndEmptiesAnExistingOne) {
    writeList(QStringLiteral("Old"), {QStringLiteral("A|http://a")}, TextEncoding::Utf16LE);
    // An empty name is ignored and reports no change.
    EXPECT_FALSE(lists.newList(QString()).changed);
    ASSERT_TRUE(lists.newList(QStringLiteral("Fresh")).ok);
    EXPECT_EQ(folder.read(QStringLiteral("Radio/Fresh.zrl")), QByteArray());
    // newList with an existing name overwrites that UTF-16 list with an empty file.
    ASSERT_TRUE(lists.newList(QStringLiteral("Old")).ok);
    EXPECT_EQ(folder.read(QStringLiteral("Radio/Old.zrl")), QByteArray());
    EXPECT_EQ(lists.listNames(), (QStringList{QStringLiteral("Fresh"), QStringLiteral("Old")}));

    // A station added to the new list is written without a byte-order mark.
    ASSERT_TRUE(lists.openList(QStringLiteral("Fresh")).ok);
    ASSERT_TRUE(lists.addStation(QStringLiteral("N"), QStringLiteral("http://n")).ok);
    // The default encoding writes no byte-order mark and ends each line with CRLF.
    EXPECT_EQ(folder.read(QStringLiteral("Radio/Fresh.zrl")), QByteArray("N|http://n\r\n"));
}

TEST_F(StationListsTest, NamesThatCannotBeFileNamesAreRefusedAndNothingIsWritten) {
    lists.loadLists();
    // Each name fails: a parent path, a slash, "..", a device name, a control byte and a colon.
    for (const QString& name : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("con"), QStringLiteral("bad\x01"), QStringLiteral("x:y")}) {
        const RadioResult r = lists.newList(name);
        EXPECT_FALSE(r.ok) << name.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
    }
    // escape.zrl would appear in the program folder itself if "../escape" were joined to the Radio
    // path as given.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("escape.zrl"))));
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Radio"))).entryList(QDir::Files).isEmpty());

    writeList(QStringLiteral("Keep"), {QStringLiteral("K|http://k")});
    lists.loadLists();
    // A rename to a path is refused, and Keep stays as it was.
    EXPECT_FALSE(lists.renameList(QStringLiteral("../../Keep2")).ok);
    EXPECT_EQ(fileLines(QStringLiteral("Keep")), QStringList{QStringLiteral("K|http://k")});
    // chooseCopyTarget accepts any text; the path in it is refused only when the copy runs.
    lists.chooseCopyTarget(QStringLiteral("../x"));
    ASSERT_TRUE(lists.setPendingStation(0));
    EXPECT_FALSE(lists.copyPendingToTarget().ok);
}

TEST_F(StationListsTest, ImportConvertsM3uSpelledLowerOrUpperCaseOnly) {
    const QByteArray m3u = "#EXTM3U\r\n"
                           "#EXTINF:-1,Radio Paradise\r\n"
                           "http://stream.radioparadise.com/mp3-192\r\n"
                           "#EXTINF:-1,SomaFM Groove Salad\r\n"
                           "http://ice1.somafm.com/groovesalad-128-mp3\r\n";
    const QStringList converted = {
        QStringLiteral("Radio Paradise|http://stream.radioparadise.com/mp3-192"),
        QStringLiteral("SomaFM Groove Salad|http://ice1.somafm.com/groovesalad-128-mp3")};
    struct Case {
        const char* file;
        bool convertedExpected;
    } cases[] = {{"lower.m3u", true}, {"upper.M3U", true}, {"mixed.M3u", false}, {"mixed2.m3U", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = folder.file(QStringLiteral("in/") + QLatin1String(c.file));
        folder.write(QStringLiteral("in/") + QLatin1String(c.file), m3u);
        // completeBaseName drops only the last suffix, so "upper.M3U" becomes the list "upper".
        const QString name = QFileInfo(file).completeBaseName();
        ASSERT_TRUE(lists.importList(file).ok);
        ASSERT_TRUE(lists.listNames().contains(name));
        const TextList written = readBack(folder, QStringLiteral("Radio/") + name + QStringLiteral(".zrl"));
        if (c.convertedExpected) {
            EXPECT_EQ(written.lines, converted);
            // Converted lists are written as UTF-16 little-endian, starting with the FF FE
            // byte-order mark.
            EXPECT_EQ(written.encoding, TextEncoding::Utf16LE);
            EXPECT_TRUE(folder.read(QStringLiteral("Radio/") + name + QStringLiteral(".zrl")).startsWith("\xFF\xFE"));
        } else {
            EXPECT_TRUE(written.lines.isEmpty());
        }
    }

    // Importing over a list of the same name replaces it; an unconverted file never empties one.
    writeList(QStringLiteral("lower"), {QStringLiteral("Old|http://old")});
    ASSERT_TRUE(lists.importList(folder.file(QStringLiteral("in/lower.m3u"))).ok);
    EXPECT_EQ(fileLines(QStringLiteral("lower")), converted);
    writeList(QStringLiteral("mixed"), {QStringLiteral("Mine|http://mine")});
    // This time "mixed" already exists, so the unconverted import is refused with a message and
    // leaves that list's lines untouched.
    const RadioResult refused = lists.importList(folder.file(QStringLiteral("in/mixed.M3u")));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(fileLines(QStringLiteral("mixed")), QStringList{QStringLiteral("Mine|http://mine")});

    // A source file that does not exist fails.
    EXPECT_FALSE(lists.importList(folder.file(QStringLiteral("in/absent.m3u"))).ok);
}

// A .zrl source is copied with its lines and its encoding unchanged, here UTF-8 with a byte-order
// mark.
TEST_F(StationListsTest, ImportOfARadioListCopiesItInItsEncoding) {
    folder.write(QStringLiteral("in/Shared.zrl"),
                 bytesOf({QString::fromUtf16(u"Станция|http://s")}, TextEncoding::Utf8Bom));
    ASSERT_TRUE(lists.importList(folder.file(QStringLiteral("in/Shared.zrl"))).ok);
    const TextList copied = readBack(folder, QStringLiteral("Radio/Shared.zrl"));
    EXPECT_EQ(copied.lines, QStringList{QString::fromUtf16(u"Станция|http://s")});
    EXPECT_EQ(copied.encoding, TextEncoding::Utf8Bom);
}

// Rename writes the rows as shown, not the old bytes. The bare name gains a trailing "|", the
// third field is gone, the UTF-16 encoding is kept, and the old file is removed.
TEST_F(StationListsTest, RenameWritesTheRowsShownUnderTheNewName) {
    writeList(QStringLiteral("Before"), {QStringLiteral("A|http://a"), QStringLiteral("Bare name"),
                                         QStringLiteral("C|http://c|dropped")},
              TextEncoding::Utf16LE);
    writeList(QStringLiteral("Other"), {QStringLiteral("O|http://o")});
    lists.loadLists();
    ASSERT_EQ(lists.selectedList(), QStringLiteral("Before"));

    // An empty new name reports no change.
    EXPECT_FALSE(lists.renameList(QString()).changed);
    ASSERT_TRUE(lists.renameList(QStringLiteral("After")).ok);
    EXPECT_FALSE(listExists(QStringLiteral("Before")));
    const TextList renamed = readBack(folder, QStringLiteral("Radio/After.zrl"));
    EXPECT_EQ(renamed.lines, (QStringList{QStringLiteral("A|http://a"), QStringLiteral("Bare name|"),
                                          QStringLiteral("C|http://c")}));
    EXPECT_EQ(renamed.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(lists.listNames(), (QStringList{QStringLiteral("After"), QStringLiteral("Other")}));

    // With the catalogue in the view, the list's own file is what gets renamed.
    lists.showCatalogueCategory({QStringLiteral("Cat|http://cat")});
    ASSERT_TRUE(lists.renameList(QStringLiteral("Again")).ok);
    EXPECT_EQ(fileLines(QStringLiteral("Again")), renamed.lines);
}

TEST_F(StationListsTest, DeleteListRemovesTheSelectedFile) {
    writeList(QStringLiteral("One"), {QStringLiteral("1|http://1")});
    writeList(QStringLiteral("Two"), {QStringLiteral("2|http://2")});
    lists.loadLists();
    ASSERT_TRUE(lists.openList(QStringLiteral("Two")).ok);
    ASSERT_TRUE(lists.deleteList().ok);
    EXPECT_FALSE(listExists(QStringLiteral("Two")));
    EXPECT_EQ(lists.listNames(), QStringList{QStringLiteral("One")});
    // Once the open list is deleted, the remaining list becomes the selection.
    EXPECT_EQ(lists.selectedList(), QStringLiteral("One"));
}

TEST_F(StationListsTest, AddAndDeleteStations) {
    writeList(QStringLiteral("Mine"), {QStringLiteral("A|http://a"), QStringLiteral("B|http://b")});
    lists.loadLists();
    QSignalSpy rows(&lists, &StationLists::stationsChanged);

    // A station without an address is ignored and reports no change.
    EXPECT_FALSE(lists.addStation(QStringLiteral("No address"), QString()).changed);
    ASSERT_TRUE(lists.addStation(QString(), QStringLiteral("http://bare")).ok); // name takes the address
    // The "|" is taken out of the name so the written line keeps exactly two fields.
    ASSERT_TRUE(lists.addStation(QStringLiteral("Pipe|Name"), QStringLiteral("http://p")).ok);
    EXPECT_EQ(fileLines(QStringLiteral("Mine")),
              (QStringList{QStringLiteral("A|http://a"), QStringLiteral("B|http://b"),
                           QStringLiteral("http://bare|http://bare"), QStringLiteral("PipeName|http://p")}));
    EXPECT_EQ(lists.rowCount(), 4);

    // Row 1 is "B", so its line leaves the file as well as the view.
    ASSERT_TRUE(lists.deleteStation(1).ok);
    EXPECT_EQ(lists.stationNames(), (QStringList{QStringLiteral("A"), QStringLiteral("http://bare"),
                                                 QStringLiteral("PipeName")}));
    EXPECT_EQ(fileLines(QStringLiteral("Mine")).size(), 3);
    // Row 7 is out of range, so nothing changes.
    EXPECT_FALSE(lists.deleteStation(7).changed);
    // Three successful edits came before this point, each expected to emit stationsChanged.
    EXPECT_GE(rows.count(), 3);

    // Catalogue stations are not added or deleted in place.
    lists.showCatalogueCategory({QStringLiteral("Cat|http://cat")});
    EXPECT_EQ(lists.source(), StationSource::Catalogue);
    // While catalogue rows are shown, adding fails and deleting changes nothing; the list file
    // keeps its three lines.
    EXPECT_FALSE(lists.addStation(QStringLiteral("X"), QStringLiteral("http://x")).ok);
    EXPECT_FALSE(lists.deleteStation(0).changed);
    EXPECT_EQ(fileLines(QStringLiteral("Mine")).size(), 3);
}

TEST_F(StationListsTest, CopyStationsToAList) {
    writeList(QStringLiteral("From"), {QStringLiteral("A|http://a"), QStringLiteral("B|http://b")});
    writeList(QStringLiteral("To"), {QStringLiteral("T|http://t")}, TextEncoding::Utf8Bom);
    lists.loadLists();

    EXPECT_FALSE(lists.setPendingStation(-1));
    ASSERT_TRUE(lists.setPendingStation(1));
    // Copying needs a chosen target list first.
    EXPECT_FALSE(lists.copyPendingToTarget().ok); // no list chosen
    lists.chooseCopyTarget(QStringLiteral("To"));
    // The target changes after it was chosen: the copy appends to the file as it is now.
    writeList(QStringLiteral("To"), {QStringLiteral("T|http://t"), QStringLiteral("T2|http://t2")},
              TextEncoding::Utf8Bom);
    ASSERT_TRUE(lists.copyPendingToTarget().ok);
    // The pending station is appended after both lines now in the file, including T2, which was
    // written after the target was chosen.
    EXPECT_EQ(fileLines(QStringLiteral("To")),
              (QStringList{QStringLiteral("T|http://t"), QStringLiteral("T2|http://t2"), QStringLiteral("B|http://b")}));
    // A successful copy clears both the pending stations and the chosen target.
    EXPECT_TRUE(lists.pendingStations().isEmpty());
    EXPECT_TRUE(lists.copyTarget().isEmpty());

    // A catalogue station into the list shown refreshes the view.
    lists.showCatalogueCategory({QStringLiteral("Cat|http://cat")});
    ASSERT_TRUE(lists.setPendingStation(0));
    lists.chooseCopyTarget(QStringLiteral("From"));
    ASSERT_TRUE(lists.copyPendingToTarget().ok);
    // The catalogue row is appended as its name|address line.
    EXPECT_EQ(fileLines(QStringLiteral("From")).last(), QStringLiteral("Cat|http://cat"));
}

TEST_F(StationListsTest, TakenStationGoesToTheChosenList) {
    writeList(QStringLiteral("Target"), {QStringLiteral("T|http://t")});
    lists.loadLists();
    // Without a chosen take target, adding a taken station changes nothing.
    EXPECT_FALSE(lists.addTakenStation(QStringLiteral("New"), QStringLiteral("http://n")).changed);
    lists.chooseTakeTarget(QStringLiteral("Target"));
    // An empty name is refused here, whereas addStation fills it from the address.
    EXPECT_FALSE(lists.addTakenStation(QString(), QStringLiteral("http://n")).changed);
    ASSERT_TRUE(lists.addTakenStation(QStringLiteral("Edited name"), QStringLiteral("http://n")).ok);
    EXPECT_EQ(fileLines(QStringLiteral("Target")),
              (QStringList{QStringLiteral("T|http://t"), QStringLiteral("Edited name|http://n")}));
    EXPECT_EQ(lists.rowCount(), 2); // lists were loaded anew
}

// The default-constructed folder must hold at least one list. Every row must have a non-empty name
// and an address starting with "http", which also covers https.
TEST(ShippedStationLists, LoadAndHoldStreamAddresses) {
    TempProgramFolder folder;
    StationLists lists;
    lists.loadLists();
    ASSERT_FALSE(lists.listNames().isEmpty());
    for (const QString& name : lists.listNames()) {
        ASSERT_TRUE(lists.openList(name).ok);
        EXPECT_GT(lists.rowCount(), 0) << name.toStdString();
        for (int i = 0; i < lists.rowCount(); ++i) {
            EXPECT_FALSE(lists.stationNames()[i].isEmpty());
            EXPECT_TRUE(lists.stationAddresses()[i].startsWith(QLatin1String("http")))
                << lists.stationAddresses()[i].toStdString();
        }
    }
}

TEST_F(StationListsTest, PlayingAStationQueuesTheWholeView) {
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines.append(QStringLiteral("Station %1|http://s%1.example/live").arg(i));
    writeList(QStringLiteral("Five"), lines);
    lists.loadLists();
    NowPlayingList nowPlaying;
    QSignalSpy play(&nowPlaying, &NowPlayingList::playRequested);

    // Row 5 is past the last of five rows (0 to 4), so nothing is queued.
    EXPECT_FALSE(playStationRow(lists, 5, nowPlaying));
    EXPECT_TRUE(nowPlaying.isEmpty());
    // Playing row 2 queues all five rows in view order, with artist "Radio" and empty durations.
    // Exactly one play request goes out, for the third address.
    ASSERT_TRUE(playStationRow(lists, 2, nowPlaying));
    ASSERT_EQ(nowPlaying.count(), 5);
    EXPECT_EQ(nowPlaying.Listplaingfile(), lists.stationAddresses());
    EXPECT_EQ(nowPlaying.NowTitles(), lists.stationNames());
    EXPECT_EQ(nowPlaying.NowArtists(), QStringList(5, QStringLiteral("Radio")));
    EXPECT_EQ(nowPlaying.NowDurations(), QStringList(5, QString()));
    ASSERT_EQ(play.count(), 1);
    // The second argument of playRequested is the address to play.
    EXPECT_EQ(play.last().at(1).toString(), QStringLiteral("http://s3.example/live"));

    // Advancing moves on to row 3 and requests its address, s4.
    EXPECT_EQ(nowPlaying.advance(), NowPlayingList::Advance::PlayNext);
    EXPECT_EQ(play.last().at(1).toString(), QStringLiteral("http://s4.example/live"));
}
