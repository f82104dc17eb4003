// The disk cache of tile pictures: a second load reads no audio file, a changed file is read
// again, the cap drops the least recently used, and genre pictures stay inside their folder.
#include "cover_fixtures.h"
#include "pages/library/tile_genre_picture.h"
#include "pages/library/tile_picture_loader.h"
#include "pages/library/tile_thumb_cache.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace korvex;
using namespace korvex::test;

namespace {
constexpr QSize kBox(150, 150);

void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}
} // namespace

TEST(TileCache, SecondLoadComesFromTheCacheUntilTheFileChanges) {
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed to make the fixtures";
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    const QString plain = dir.filePath(QStringLiteral("plain.mp3"));
    ASSERT_TRUE(makeAudio(song, colourPicture(Qt::red)));
    ASSERT_TRUE(makeAudio(plain));
    const QString folder = dir.filePath(QStringLiteral("thumbs"));

    {
        TilePictureLoader loader(kBox, folder);
        QSignalSpy ready(&loader, &TilePictureLoader::pictureReady);
        loader.schedule({{TileSource::AudioCover, song}, {TileSource::AudioCover, plain}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 2; }, 10000));
        EXPECT_EQ(loader.sourceReads(), 2);
        for (const QList<QVariant>& r : ready) {
            const bool isSong = r[0].toString().endsWith(QStringLiteral("song.mp3"));
            EXPECT_EQ(r[1].value<QImage>().isNull(), !isSong);
            if (isSong) {
                EXPECT_TRUE(centreIs(r[1].value<QImage>(), Qt::red));
            }
        }
    }
    // A new loader over the same folder (the grid opened again, or the next start): neither
    // file is opened, not even the one without a cover.
    TilePictureLoader again(kBox, folder);
    QSignalSpy ready(&again, &TilePictureLoader::pictureReady);
    again.schedule({{TileSource::AudioCover, song}, {TileSource::AudioCover, plain}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 2; }, 10000));
    EXPECT_EQ(again.sourceReads(), 0);
    EXPECT_EQ(again.cacheHits(), 2);

    // The song gets a new cover: its changed time makes the cached picture stale.
    ASSERT_TRUE(makeAudio(song, colourPicture(Qt::blue)));
    setModified(song, QDateTime::currentDateTime().addSecs(60));
    bool hit = true;
    const QImage fresh = TilePictureLoader::load({TileSource::AudioCover, song}, kBox, again.cache(), &hit);
    EXPECT_FALSE(hit);
    EXPECT_TRUE(centreIs(fresh, Qt::blue));
    // Another tile size is another entry.
    TilePictureLoader::load({TileSource::AudioCover, song}, QSize(60, 60), again.cache(), &hit);
    EXPECT_FALSE(hit);
}

TEST(TileCache, CapDropsTheLeastRecentlyUsed) {
    QTemporaryDir dir;
    TileThumbCache cache(dir.filePath(QStringLiteral("thumbs")), 3);
    const QImage pic = colourPicture(Qt::red, {20, 20});
    const QDateTime t0 = QDateTime::currentDateTime();
    auto key = [&](const char* name) { return TileThumbCache::key(QString::fromLatin1(name), kBox, t0); };
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(cache.store(key(name), pic));
        QThread::msleep(20); // distinct use times on every file system
    }
    ASSERT_TRUE(cache.find(key("a"))); // "a" used again: now "b" is the oldest
    QThread::msleep(20);
    ASSERT_TRUE(cache.store(key("d"), QImage())); // a "no picture" entry counts too
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.find(key("b")));
    EXPECT_TRUE(cache.find(key("a")));
    EXPECT_TRUE(cache.find(key("c")));
    const std::optional<QImage> none = cache.find(key("d"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNull());

    // A damaged entry (left by a crash while writing) is a miss, never a blank or half tile.
    const QString entry = dir.filePath(QStringLiteral("thumbs/") + key("c") + QStringLiteral(".jpg"));
    QFile whole(entry);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray jpeg = whole.readAll();
    whole.close();
    for (const QByteArray& damage : {QByteArray(), jpeg.left(jpeg.size() / 2), QByteArray("garbage")}) {
        QFile damaged(entry);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(damage);
        damaged.close();
        EXPECT_FALSE(cache.find(key("c"))) << damage.size();
    }
    // An unwritable folder just does not cache.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TileThumbCache unwritable(dir.filePath(QStringLiteral("file/thumbs")));
    EXPECT_FALSE(unwritable.store(key("a"), pic));
    EXPECT_FALSE(unwritable.find(key("a")));
}

TEST(TileCache, GenrePictureStaysInsideTheGenreFolder) {
    TempProgramFolder folder(false);
    const QImage bmp = colourPicture(Qt::green, {150, 150});
    folder.write(QStringLiteral("zunosys/ruzedo_1927.bmp"), {});
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("zunosys/genart"))));
    ASSERT_TRUE(bmp.save(folder.file(QStringLiteral("zunosys/genart/Rock.bmp")), "BMP"));
    ASSERT_TRUE(bmp.save(folder.file(QStringLiteral("zunosys/genart/Drum & Bass.bmp")), "BMP"));
    ASSERT_TRUE(bmp.save(folder.file(QStringLiteral("zunosys/secret.bmp")), "BMP"));
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("zunosys/genart/sub"))));
    ASSERT_TRUE(bmp.save(folder.file(QStringLiteral("zunosys/genart/sub/x.bmp")), "BMP"));
    const QString fallback = folder.file(QStringLiteral("zunosys/ruzedo_1927.bmp"));

    const std::pair<const char*, const char*> cases[] = {
        {"Rock", "zunosys/genart/Rock.bmp"},
        {"Drum & Bass", "zunosys/genart/Drum & Bass.bmp"},
        {"rock", nullptr},      // letter case counts, as in the file name
        {"Jazz", nullptr},      // no picture for it
        {"", nullptr},
        {"../secret", nullptr}, // exists, but outside the folder
        {"..", nullptr},
        {"sub/x", nullptr},
        {"sub\\x", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (auto [genre, expected] : cases) {
        SCOPED_TRACE(genre);
        const QString want = expected ? folder.file(QString::fromLatin1(expected)) : fallback;
        EXPECT_EQ(QDir::cleanPath(genrePicturePath(QString::fromUtf8(genre))), QDir::cleanPath(want));
    }
}
