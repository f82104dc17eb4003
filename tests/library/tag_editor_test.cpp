/*
 * Tests the tag editor's load and save path end to end. loadTagDocument reads a file into fields
 * and pictures, and a test edits a TagChanges built from it. saveTagDocument writes the changes,
 * and the result is checked both through the editor and through TagLib directly. Files come from
 * the fixtures or are built frame by frame, each test in its own temporary folder. Beyond the
 * round trip in every format, the tests cover untouched data, legacy code page text, picture
 * detection, failures, permissions, the media list update, and a save killed in a helper process.
 */
#include "core/text_codec.h"
#include "library/tag_reader.h"
#include "library/id3_legacy_text.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/tag_document.h"
#include "media_fixtures.h"
#include "tag_editor_fixtures.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <iostream>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/mp4file.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <unistd.h>

namespace korvex {
namespace {

using test::readBytes;
using test::writeBytes;

// toCString(true) yields UTF-8, so non-Latin text survives into the QString.
QString toQ(const TagLib::String& s) {
    return QString::fromUtf8(s.toCString(true));
}

// The file's properties as a plain tag library reader sees them.
QString property(const QString& path, const char* key) {
    // false skips reading audio properties, since only tags are needed. "<unreadable>" keeps a
    // failed open apart from a missing key, which gives an empty string.
    TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
    if (ref.isNull())
        return QStringLiteral("<unreadable>");
    const TagLib::PropertyMap map = ref.file()->properties();
    const auto it = map.find(key);
    // A key with several values comes back joined by "; ".
    return it == map.end() ? QString() : toQ(it->second.toString("; "));
}

// The release date, also where the tag library's map has no name for it (MP4, ASF).
QString releaseDate(const QString& path) {
    // Formats whose property map names the release date answer at once. MP4 and ASF fall through
    // to their own item or attribute, and any other format gives an empty string.
    const QString mapped = property(path, "RELEASEDATE");
    if (!mapped.isEmpty())
        return mapped;
    TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(ref.file()))
        return toQ(mp4->tag()->item("----:com.apple.iTunes:RELEASEDATE").toStringList().toString());
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(ref.file()))
        if (asf->tag()->contains("RELEASEDATE"))
            return toQ(asf->tag()->attribute("RELEASEDATE").front().toString());
    return {};
}

// An MP3 whose ID3v2 tag is built by the test, frame by frame.
QString mp3WithFrames(const QString& path, const std::function<void(TagLib::ID3v2::Tag&)>& build,
                      TagLib::ID3v2::Version version = TagLib::ID3v2::v4) {
    // EXPECT rather than ASSERT because the helper returns a value; a failed encode is still
    // reported, and the steps after it fail in turn.
    EXPECT_TRUE(test::makeTone(path, 1.0));
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    // strip() removes the tags ffmpeg wrote, so the tag holds only what build() adds; StripOthers
    // on save keeps every other tag kind out of the file.
    f.strip();
    build(*f.ID3v2Tag(true));
    EXPECT_TRUE(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, version));
    return path;
}

// With loadedFields equal to fields, no field counts as edited until a test changes one.
// picturesChanged is not set here, so a test sets it when pictures must be written.
TagChanges changesFrom(const TagDocument& doc) {
    TagChanges c;
    c.fields = doc.fields;
    c.loadedFields = doc.fields;
    c.pictures = doc.pictures;
    return c;
}

class TagEditor : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QString file(const char* name) const { return file(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(TagEditor, EveryFieldAndPictureRoundTripsInEachFormat) {
    const QString cover = file("cover.png");
    ASSERT_TRUE(writeBytes(cover, test::pngPicture(300, 200, false)));
    TagPicture picture;
    ASSERT_TRUE(pictureFromFile(cover, picture));

    // Each kind is made fresh, and every field is edited with non-ASCII text. One PNG is added,
    // then the file is saved and reloaded; a failed save prints the result's detail.
    for (const test::TaggedKind& kind : test::taggedKinds()) {
        SCOPED_TRACE(kind.name);
        const QString path = file(kind.name);
        ASSERT_TRUE(test::makeTaggedFile(path, kind));
        const TagDocument before = loadTagDocument(path);
        ASSERT_TRUE(before.loaded);

        TagChanges c = changesFrom(before);
        c.fields.title = QStringLiteral("Ночной полёт");
        c.fields.artist = QStringLiteral("Déjà Vu");
        c.fields.album = QStringLiteral("Album");
        c.fields.composer = QStringLiteral("Composer");
        c.fields.year = QStringLiteral("1987");
        c.fields.track = QStringLiteral("4");
        c.fields.genre = QStringLiteral("Trash Metal");
        c.fields.lyrics = QStringLiteral("first line\nвторая строка");
        c.picturesChanged = true;
        c.pictures.append(picture);
        const TagSaveResult r = saveTagDocument(path, c);
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();

        const TagDocument after = loadTagDocument(path);
        ASSERT_TRUE(after.loaded);
        EXPECT_EQ(after.fields.title, c.fields.title);
        EXPECT_EQ(after.fields.artist, c.fields.artist);
        EXPECT_EQ(after.fields.album, c.fields.album);
        EXPECT_EQ(after.fields.composer, c.fields.composer);
        EXPECT_EQ(after.fields.year, c.fields.year);
        EXPECT_EQ(after.fields.track, c.fields.track);
        EXPECT_EQ(after.fields.genre, c.fields.genre);
        EXPECT_EQ(after.fields.lyrics, c.fields.lyrics);
        // The year under both names, as another reader sees the file.
        EXPECT_EQ(property(path, "DATE"), QStringLiteral("1987"));
        EXPECT_EQ(releaseDate(path), QStringLiteral("1987"));
        ASSERT_EQ(after.pictures.size(), 1);
        EXPECT_EQ(after.pictures[0].data, picture.data);
        EXPECT_EQ(after.pictures[0].format, PicturePng);
        EXPECT_EQ(after.pictures[0].width, 300);

        // Still the same audio.
        AudioTags t;
        // readAudioTags is the library scanner's reader, separate from the editor's load. A known
        // format and the new title from it show the saved file still reads as audio.
        EXPECT_NE(readAudioTags(path, t), FormatNone);
        EXPECT_EQ(t.Title, c.fields.title);
    }
}

TEST_F(TagEditor, YearFallsBackToYearAndIsSavedUnderBothNames) {
    const QString path = file("y.flac");
    // The tone carries only DATE, so the editor's year comes from it while RELEASEDATE is still
    // absent. Saving with no edit then writes the year under both names.
    ASSERT_TRUE(test::makeTone(path, 1.0, {QStringLiteral("-metadata"), QStringLiteral("date=1999")}));
    const TagDocument doc = loadTagDocument(path);
    ASSERT_TRUE(doc.loaded);
    EXPECT_EQ(doc.fields.year, QStringLiteral("1999"));
    EXPECT_TRUE(property(path, "RELEASEDATE").isEmpty());
    ASSERT_TRUE(saveTagDocument(path, changesFrom(doc)).ok());
    EXPECT_EQ(property(path, "RELEASEDATE"), QStringLiteral("1999"));
    EXPECT_EQ(property(path, "DATE"), QStringLiteral("1999"));
}

TEST_F(TagEditor, Mp3LyricsKeepTheirLanguageAndDescription) {
    // Both ID3v2 versions reuse the same file name; makeTone's -y overwrites the previous round's
    // file.
    for (auto version : {TagLib::ID3v2::v3, TagLib::ID3v2::v4}) {
        const QString path = mp3WithFrames(file("de.mp3"), [](TagLib::ID3v2::Tag& t) {
            t.setTitle("Lied");
            // A UTF-16 frame with a language and description of its own, so the check below shows
            // whether the save kept them.
            auto* uslt = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
            uslt->setLanguage("deu");
            uslt->setDescription("Liedtext");
            uslt->setText("Alte Zeilen");
            t.addFrame(uslt);
        }, version);
        TagDocument doc = loadTagDocument(path);
        ASSERT_TRUE(doc.loaded);
        EXPECT_EQ(doc.fields.lyrics, QStringLiteral("Alte Zeilen"));
        TagChanges c = changesFrom(doc);
        c.fields.lyrics = QStringLiteral("Neue Zeilen\nüber zwei");
        ASSERT_TRUE(saveTagDocument(path, c).ok());

        TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
        const TagLib::ID3v2::FrameList frames = f.ID3v2Tag()->frameList("USLT");
        // Exactly one USLT frame: the edit rewrote the existing frame rather than adding a second.
        ASSERT_EQ(frames.size(), 1u);
        const auto* uslt = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(frames.front());
        ASSERT_TRUE(uslt);
        EXPECT_EQ(uslt->language(), TagLib::ByteVector("deu"));
        EXPECT_EQ(toQ(uslt->description()), QStringLiteral("Liedtext"));
        EXPECT_EQ(toQ(uslt->text()), c.fields.lyrics);
        // The save keeps the tag's ID3v2 version: a v3 file stays v3.
        EXPECT_EQ(f.ID3v2Tag()->header()->majorVersion(), version == TagLib::ID3v2::v3 ? 3u : 4u);
    }
}

TEST_F(TagEditor, UntouchedFieldsKeepTheirValues) {
    const QString path = mp3WithFrames(file("multi.mp3"), [](TagLib::ID3v2::Tag& t) {
        t.setTitle("Title");
        auto* artists = new TagLib::ID3v2::TextIdentificationFrame("TPE1", TagLib::String::UTF8);
        // TPE1 holds two values. Since only the title is edited, the frame must come back with
        // both, which TagLib's toString joins with a space as "One Two".
        artists->setText(TagLib::StringList(TagLib::String("One")).append(TagLib::String("Two")));
        t.addFrame(artists);
        auto* albumArtist = new TagLib::ID3v2::TextIdentificationFrame("TPE2", TagLib::String::UTF8);
        albumArtist->setText("Band");
        t.addFrame(albumArtist);
    });
    const TagDocument doc = loadTagDocument(path);
    // The album artist is read from the TPE2 frame built above.
    EXPECT_EQ(doc.fields.albumArtist, QStringLiteral("Band"));
    TagChanges c = changesFrom(doc);
    c.fields.title = QStringLiteral("New");
    ASSERT_TRUE(saveTagDocument(path, c).ok());
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    EXPECT_EQ(f.ID3v2Tag()->frameList("TPE1").front()->toString(), TagLib::String("One Two"));
    EXPECT_EQ(property(path, "ALBUMARTIST"), QStringLiteral("Band"));
}

TEST_F(TagEditor, LegacyCodePageTextInLatin1FramesIsReadAndWrittenBackAsUnicode) {
    // Sets the code page that legacy single-byte text in ID3 Latin-1 frames is decoded with.
    setLegacyCodePage("WINDOWS-1251");
    const QByteArray privet = encodeLegacy(QStringLiteral("Привет"));
    struct Case {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {privet, QStringLiteral("Привет")},
        {encodeLegacy(QStringLiteral("Группа Кино")), QStringLiteral("Группа Кино")},
        {QByteArray("Caf\xe9"), QStringLiteral("Café")},
        {QByteArray("Na\xefve \xc9t\xe9"), QStringLiteral("Naïve Été")},
        {QByteArray("plain"), QStringLiteral("plain")},
        {QByteArray("\xa9 2001"), QStringLiteral("© 2001")},
    };
    // The table expects both outcomes. Cyrillic text encoded in the set code page comes back as
    // Cyrillic, while Western accented bytes and plain ASCII come back as Latin-1 reads them.
    for (const Case& c : cases)
        EXPECT_EQ(decodeId3Latin1(c.bytes), c.expected) << c.bytes.toHex().constData();

    const QString path = mp3WithFrames(file("ru.mp3"), [&privet](TagLib::ID3v2::Tag& t) {
        auto* title = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::Latin1);
        // Latin-1 strings keep the bytes as they are: what an old tagger wrote.
        title->setText(TagLib::String(std::string(privet.constData(), privet.size()), TagLib::String::Latin1));
        t.addFrame(title);
    }, TagLib::ID3v2::v3);
    TagDocument doc = loadTagDocument(path);
    EXPECT_EQ(doc.fields.title, QStringLiteral("Привет"));
    AudioTags tags;
    // The scanner's reader must decode the same bytes to the same title as the editor.
    readAudioTags(path, tags);
    EXPECT_EQ(tags.Title, QStringLiteral("Привет"));

    TagChanges c = changesFrom(doc);
    c.fields.album = QStringLiteral("Album");
    // Only the album is edited, yet the title frame must come back in a Unicode encoding, so its
    // text no longer depends on the code page.
    ASSERT_TRUE(saveTagDocument(path, c).ok());
    TagLib::MPEG::File f(QFile::encodeName(path).constData(), false);
    const auto* tit2 = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(f.ID3v2Tag()->frameList("TIT2").front());
    ASSERT_TRUE(tit2);
    EXPECT_NE(tit2->textEncoding(), TagLib::String::Latin1);
    EXPECT_EQ(loadTagDocument(path).fields.title, QStringLiteral("Привет"));
}

TEST_F(TagEditor, PictureKindComesFromTheFirstBytes) {
    // A 70-byte BMP skeleton: "BM", an info header size of 40 at offset 14, bits per pixel at 28,
    // compression at 30 and a green mask at 58, all else zero.
    const auto bmp = [](int bits, quint32 compression, quint32 greenMask) {
        QByteArray b(70, '\0');
        b[0] = 'B';
        b[1] = 'M';
        qToLittleEndian<quint32>(40, b.data() + 14);
        qToLittleEndian<quint16>(static_cast<quint16>(bits), b.data() + 28);
        qToLittleEndian<quint32>(compression, b.data() + 30);
        qToLittleEndian<quint32>(greenMask, b.data() + 58);
        return b;
    };
    // Expected depths come from the header alone. 16 bits with no compression counts as 15, 16
    // bits with compression 3 and a 0x07E0 mask as 16, and compression 4 with 24 bits as 32.
    // Unknown bytes give PictureUnknown, an empty MIME type and depth 0.
    struct Case {
        const char* what;
        QByteArray bytes;
        int format;
        const char* mime;
        int depth;
    } cases[] = {
        {"png palette", test::pngPicture(40, 30, true), PicturePng, "image/png", 8},
        {"jpeg", test::jpegPicture(40, 30), PictureJpeg, "image/jpeg", 24},
        {"gif", QByteArray("GIF89a\x10\x00\x10\x00\xf2\x00\x00", 13), PictureGif, "image/gif", 3},
        {"bmp 24", bmp(24, 0, 0), PictureBmp, "image/bmp", 24},
        {"bmp 16 plain", bmp(16, 0, 0), PictureBmp, "image/bmp", 15},
        {"bmp 565", bmp(16, 3, 0x07E0), PictureBmp, "image/bmp", 16},
        {"bmp custom", bmp(24, 4, 0), PictureBmp, "image/bmp", 32},
        {"text", QByteArray("hello"), PictureUnknown, "", 0},
    };
    for (const Case& c : cases) {
        const TagPicture p = describePicture(c.bytes);
        EXPECT_EQ(p.format, c.format) << c.what;
        EXPECT_EQ(p.mimeType, QString::fromLatin1(c.mime)) << c.what;
        EXPECT_EQ(p.colorDepth, c.depth) << c.what;
    }

    // Adding a picture file: a PNG of depth 8 as the editor adds it, and a file that is none.
    const QString png = file("Front.png");
    ASSERT_TRUE(writeBytes(png, test::pngPicture(64, 48, true)));
    TagPicture added;
    // pictureFromFile sets both name and description to the file name, cover type 3, and width and
    // height from the decoded image.
    ASSERT_TRUE(pictureFromFile(png, added));
    EXPECT_EQ(added.format, PicturePng);
    EXPECT_EQ(added.mimeType, QStringLiteral("image/png"));
    EXPECT_EQ(added.colorDepth, 8);
    EXPECT_EQ(added.name, QStringLiteral("Front.png"));
    EXPECT_EQ(added.description, QStringLiteral("Front.png"));
    EXPECT_EQ(added.coverType, 3);
    EXPECT_EQ(added.width, 64);
    EXPECT_EQ(added.height, 48);
    // A text file, a file never written, and a PNG cut to its first 20 bytes must each make
    // pictureFromFile return false.
    for (const char* bad : {"notes.txt", "missing.png", "broken.png"}) {
        if (QString::fromLatin1(bad) == QLatin1String("notes.txt"))
            writeBytes(file(bad), "just text");
        if (QString::fromLatin1(bad) == QLatin1String("broken.png"))
            writeBytes(file(bad), test::pngPicture(64, 48, true).left(20));
        TagPicture p;
        EXPECT_FALSE(pictureFromFile(file(bad), p)) << bad;
    }

    // MIME matching ignores case and accepts image/jpg and image/bitmap too; webp and the empty
    // string both give ".unknown".
    const std::pair<const char*, const char*> extensions[] = {
        {"image/png", ".png"}, {"IMAGE/JPEG", ".jpg"}, {"image/jpg", ".jpg"}, {"image/gif", ".gif"},
        {"image/bitmap", ".bmp"}, {"image/bmp", ".bmp"}, {"image/webp", ".unknown"}, {"", ".unknown"}};
    for (const auto& [mime, ext] : extensions)
        EXPECT_EQ(pictureFileExtension(QString::fromLatin1(mime)), QString::fromLatin1(ext)) << mime;
}

TEST_F(TagEditor, PicturesAreRemovedAndReorderedAsListed) {
    const QString path = file("p.flac");
    ASSERT_TRUE(test::makeTone(path, 1.0));
    TagPicture a, b;
    ASSERT_TRUE(writeBytes(file("a.jpg"), test::jpegPicture(50, 50)));
    ASSERT_TRUE(writeBytes(file("b.png"), test::pngPicture(20, 20, false)));
    ASSERT_TRUE(pictureFromFile(file("a.jpg"), a));
    ASSERT_TRUE(pictureFromFile(file("b.png"), b));
    TagChanges c = changesFrom(loadTagDocument(path));
    c.picturesChanged = true;
    // Pictures are saved in list order, so a comes back first and b second.
    c.pictures = {a, b};
    ASSERT_TRUE(saveTagDocument(path, c).ok());
    TagDocument doc = loadTagDocument(path);
    ASSERT_EQ(doc.pictures.size(), 2);
    EXPECT_EQ(doc.pictures[0].description, QStringLiteral("a.jpg"));
    EXPECT_EQ(doc.pictures[1].format, PicturePng);

    c = changesFrom(doc);
    c.picturesChanged = true;
    // Dropping the first entry must drop a from the file and keep b's bytes unchanged.
    c.pictures.removeAt(0);
    ASSERT_TRUE(saveTagDocument(path, c).ok());
    doc = loadTagDocument(path);
    ASSERT_EQ(doc.pictures.size(), 1);
    EXPECT_EQ(doc.pictures[0].data, b.data);
}

TEST_F(TagEditor, AFailedSaveLeavesTheFileAsItWas) {
    // A module the tag library cannot write, a text file under an audio name, a missing file.
    ASSERT_TRUE(writeBytes(file("song.xm"), QByteArray("Extended Module: x") + QByteArray(400, '\0')));
    ASSERT_TRUE(writeBytes(file("text.mp3"), QByteArray("not audio at all, just some words\n").repeated(20)));
    const std::pair<const char*, TagSaveStatus> cases[] = {
        {"song.xm", TagSaveStatus::Unsupported},
        {"text.mp3", TagSaveStatus::Unsupported},
        {"missing.flac", TagSaveStatus::ReadFailed},
    };
    for (const auto& [name, status] : cases) {
        // A missing file reads as empty before and after, so the failed save must not create it.
        const QByteArray before = readBytes(file(name));
        TagChanges c;
        c.fields.title = QStringLiteral("x");
        const TagSaveResult r = saveTagDocument(file(name), c);
        EXPECT_EQ(r.status, status) << name;
        EXPECT_EQ(readBytes(file(name)), before) << name;
        // None of the three files loads, so the editor shows nothing to save.
        EXPECT_FALSE(loadTagDocument(file(name)).loaded) << name;
    }

    // A folder the user may not write into: the file stays whole and nothing is left beside it.
    if (::geteuid() != 0) {
        const QString sub = file("locked");
        QDir().mkpath(sub);
        const QString path = sub + QStringLiteral("/s.flac");
        ASSERT_TRUE(test::makeTone(path, 1.0));
        const QByteArray before = readBytes(path);
        // Read and execute only: the folder can be listed and the file read, but nothing can be
        // created, renamed or removed in it.
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        TagChanges c = changesFrom(loadTagDocument(path));
        c.fields.title = QStringLiteral("changed");
        EXPECT_EQ(saveTagDocument(path, c).status, TagSaveStatus::WriteFailed);
        // Write permission is restored right after the save so that QTemporaryDir can still delete
        // the folder.
        QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readBytes(path), before);
        // Hidden files included, only s.flac is there: no partial file was left beside it.
        EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden).size(), 1);
    } else {
        // Root writes into any folder: this part cannot fail here, and says so.
        std::cout << "[ NOTE     ] the unwritable-folder case needs a user other than root; not run\n";
    }
}

TEST_F(TagEditor, ReadOnlyFileIsSavedAndKeepsItsPermissions) {
    const QString path = file("ro.ogg");
    ASSERT_TRUE(test::makeTone(path, 1.0));
    // Read-only for owner, group and others.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    TagChanges c = changesFrom(loadTagDocument(path));
    c.fields.title = QStringLiteral("Read only");
    ASSERT_TRUE(saveTagDocument(path, c).ok());
    EXPECT_EQ(loadTagDocument(path).fields.title, QStringLiteral("Read only"));
    // The user bits are masked out because Qt reports them for the current user; the owner, group
    // and other bits must be exactly read-only again.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              perms);
    // The folder holds only ro.ogg: the save left no other file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ro.ogg")});
}

TEST_F(TagEditor, GenreListHasTheExtendedNames) {
    const QStringList& g = genreNames();
    // 148 names, compared exactly, so the spellings at indexes 92 and 133 are checked as they
    // stand.
    ASSERT_EQ(g.size(), 148);
    EXPECT_EQ(g[0], QStringLiteral("Blues"));
    EXPECT_EQ(g[79], QStringLiteral("Hard Rock"));
    EXPECT_EQ(g[92], QStringLiteral("Progessive Rock"));
    EXPECT_EQ(g[133], QStringLiteral("Negerunk"));
    EXPECT_EQ(g[144], QStringLiteral("Trash Metal"));
    EXPECT_EQ(g[147], QStringLiteral("Synthpop"));
}

TEST_F(TagEditor, SavedFileEntryIsReplacedInTheMediaList) {
    test::TempProgramFolder program;
    const QString a = file("a.flac"), b = file("b.flac");
    ASSERT_TRUE(test::makeTone(a, 1.0, {QStringLiteral("-metadata"), QStringLiteral("title=Old")}));
    ASSERT_TRUE(test::makeTone(b, 1.0, {QStringLiteral("-metadata"), QStringLiteral("title=Other")}));
    // The media list starts with a's old entry and b's, written in UTF-16.
    const QStringList before = buildEntryLines({a, b}, QStringLiteral("?"));
    ASSERT_TRUE(writeUtf16List(LibraryFile::path(LibraryFile::media()), before));

    TagChanges c = changesFrom(loadTagDocument(a));
    c.fields.title = QStringLiteral("New");
    c.fields.artist = QStringLiteral("Someone");
    ASSERT_TRUE(saveTagDocument(a, c).ok());
    LibraryModel model;
    QSignalSpy spy(&model, &LibraryModel::entryChanged);
    // updateEntry rebuilds a's line from its saved tags and writes the list back. It emits
    // entryChanged once, with the new line as the second argument, while b's line stays as it was.
    ASSERT_TRUE(model.updateEntry(a));
    const QStringList after = readUtf16List(LibraryFile::path(LibraryFile::media()));
    ASSERT_EQ(after.size(), 2);
    // The rebuilt line starts with title then artist, separated by "|".
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("New|Someone|"))) << after[0].toStdString();
    EXPECT_EQ(after[1], before[1]);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][1].toString(), after[0]);
    // A path that has no entry in the list gives false.
    EXPECT_FALSE(model.updateEntry(file("not-in-library.flac")));
}

// A save killed at any moment leaves either the old file or the new one: the helper saves the
// same file over and over, alternating two titles, and is killed at random moments.
TEST_F(TagEditor, KilledSaveLeavesTheOldOrTheNewFile) {
    const QString path = file("crash.flac");
    // A 20 s tone plus a 1500×1500 JPEG at quality 100 makes each save write a large file.
    ASSERT_TRUE(test::makeTone(path, 20.0));
    TagChanges c = changesFrom(loadTagDocument(path));
    ASSERT_TRUE(writeBytes(file("big.jpg"), test::jpegPicture(1500, 1500, 100)));
    TagPicture big;
    ASSERT_TRUE(pictureFromFile(file("big.jpg"), big));
    c.picturesChanged = true;
    c.pictures = {big};
    QByteArray states[2];
    // Three rounds of the two titles. From the second round on, each save must give the same bytes
    // as that title gave before, so states[0] and states[1] are the only valid files.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 2; ++i) {
            c.fields.title = QStringLiteral("state %1").arg(i);
            ASSERT_TRUE(saveTagDocument(path, c).ok());
            const QByteArray now = readBytes(path);
            if (round > 0) {
                ASSERT_EQ(now, states[i]) << "saving the same tags twice gives the same file";
            }
            states[i] = now;
        }

    // A fixed seed gives the same kill delays on every run of the test.
    QRandomGenerator rng(20);
    for (int run = 0; run < 12; ++run) {
        QProcess helper;
        // The helper program's path comes from TAG_SAVE_HELPER; it is given the file and "loop".
        helper.start(QStringLiteral(TAG_SAVE_HELPER), {path, QStringLiteral("loop")});
        ASSERT_TRUE(helper.waitForStarted());
        // Let it save a few times, then kill it wherever it is.
        ASSERT_TRUE(helper.waitForReadyRead(30000));
        // waitForFinished serves as a wait of 5 to 119 ms, since bounded excludes its upper end;
        // the helper is killed wherever it then is.
        helper.waitForFinished(static_cast<int>(rng.bounded(5, 120)));
        helper.kill();
        helper.waitForFinished();
        const QByteArray now = readBytes(path);
        // After each kill, the file must equal one of the two saved states and still read as FLAC
        // with a 20 s duration.
        EXPECT_TRUE(now == states[0] || now == states[1]) << "run " << run;
        AudioTags t;
        EXPECT_EQ(readAudioTags(path, t), FormatFlac);
        EXPECT_EQ(t.Duration, 20u);
    }
}

} // namespace
} // namespace korvex
