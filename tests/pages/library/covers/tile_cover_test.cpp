// Reading the embedded cover of a tile's audio file: each container, the front cover first,
// and every kind of bad file giving no picture rather than a crash.
#include "cover_fixtures.h"
#include "pages/library/tile_cover_reader.h"
#include "pages/library/tile_picture_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace korvex;
using namespace korvex::test;

namespace {
constexpr QSize kBox(150, 150);
}

TEST(TileCover, EachContainerGivesItsFrontCoverScaledToTheTile) {
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed to make the fixtures";
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QColor colour;
        const char* format;
    };
    const Case cases[] = {
        {"a.mp3", Qt::red, "JPG"},      // ID3v2 APIC
        {"b.flac", Qt::green, "PNG"},   // FLAC picture block
        {"c.m4a", Qt::blue, "JPG"},     // MP4 covr
        {"d.ogg", Qt::yellow, "PNG"},   // METADATA_BLOCK_PICTURE after a back cover
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(makeAudio(path, colourPicture(c.colour), c.format));
        const QImage img = decodeScaled(embeddedCoverBytes(path), kBox);
        EXPECT_EQ(img.size(), QSize(150, 100)); // 300 x 200 fitted, aspect kept
        EXPECT_TRUE(centreIs(img, c.colour));
        EXPECT_FALSE(img.hasAlphaChannel());
    }
    // A picture smaller than the tile is not blown up.
    const QString small = dir.filePath(QStringLiteral("small.mp3"));
    ASSERT_TRUE(makeAudio(small, colourPicture(Qt::cyan, {40, 30})));
    EXPECT_EQ(decodeScaled(embeddedCoverBytes(small), kBox).size(), QSize(40, 30));
}

TEST(TileCover, FilesWithoutAUsableCoverGiveNoPicture) {
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed to make the fixtures";
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mp3"));
    ASSERT_TRUE(makeAudio(plain));
    const QString covered = dir.filePath(QStringLiteral("covered.mp3"));
    ASSERT_TRUE(makeAudio(covered, colourPicture(Qt::red)));

    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    QFile in(covered);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    // The ID3v2 tag claims the picture, but the file ends a few bytes into it.
    const QString truncated = write("truncated.mp3", whole.left(120));
    // A tag whose picture bytes are not an image.
    QByteArray garbledPicture = whole;
    const qsizetype jpeg = garbledPicture.indexOf("\xFF\xD8\xFF");
    ASSERT_GT(jpeg, 0);
    garbledPicture.replace(jpeg, 64, QByteArray(64, 'x'));
    const QString garbled = write("garbled.mp3", garbledPicture);

    const QString paths[] = {
        plain,
        truncated,
        garbled,
        write("noise.mp3", QByteArray(4096, '\x5a')),
        write("empty.flac", {}),
        write("text.m4a", "not an mp4 file at all\n"),
        dir.filePath(QStringLiteral("missing.mp3")),
        dir.path(), // a folder
    };
    TileThumbCache cache(dir.filePath(QStringLiteral("cache")));
    for (const QString& p : paths) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_TRUE(decodeScaled(embeddedCoverBytes(p), kBox).isNull());
        EXPECT_TRUE(TilePictureLoader::load({TileSource::AudioCover, p}, kBox, cache).isNull());
    }
}
