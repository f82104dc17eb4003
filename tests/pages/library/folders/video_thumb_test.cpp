// Frames grabbed from generated clips, the files that give none, and the disk cache's keys.
#include "pages/library/video_thumb.h"
#include "pages/library/video_thumb_cache.h"
#include "video_clips.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "pages_fixture.h"

using namespace korvex;

namespace {

// Averages the red, green and blue of the centre pixel into a value from 0 to 255, so a black
// frame reads near 0 and a white one near 255.
int brightness(const QImage& image) {
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return (c.red() + c.green() + c.blue()) / 3;
}

} // namespace

// With position and box left at their defaults the request still yields a frame, and the checks
// below pin those defaults down by their effect: a bright frame 150 wide.
TEST(VideoThumb, FrameComesFromATenthOfTheDurationAndFitsTheBox) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("fade.mp4"));
    ASSERT_TRUE(test::makeBlackThenWhiteClip(clip));

    VideoFrameRequest r;
    r.path = clip;
    const QImage frame = grabVideoFrame(r);
    ASSERT_FALSE(frame.isNull());
    // The first tenth of a second is black; a tenth of the two seconds is well past it.
    EXPECT_GT(brightness(frame), 200);
    // A 64 × 48 clip scaled to 150 wide is 150 × 48 / 64 = 112.5 high, so the height may round
    // either way and the check allows one pixel of slack.
    EXPECT_EQ(frame.width(), 150);
    EXPECT_NEAR(frame.height(), 112, 1); // 64 × 48 keeps its shape

    // Position 0.0 asks for the very first frame, inside the black part; fitting 64 × 48 into a 32
    // × 32 box gives 32 × 24, so the width is the side the box limits.
    r.position = 0.0;
    r.box = QSize(32, 32);
    const QImage first = grabVideoFrame(r);
    ASSERT_FALSE(first.isNull());
    EXPECT_LT(brightness(first), 40);
    EXPECT_EQ(first.width(), 32);
}

TEST(VideoThumb, FilesWithoutPicturesGiveNone) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.mp4"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four kilobytes of letters under a video extension: the name alone must not make a file pass
    // as video.
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QString empty = dir.filePath(QStringLiteral("empty.avi"));
    // Opened for writing and dropped at once, which leaves a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString sound = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(test::writeWav(sound));
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeTestClip(clip));

    // Each of these must give a null image: a path with no file, plain text, an empty file and
    // sound with no picture.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.mp4")), text, empty, sound}) {
        VideoFrameRequest r;
        r.path = path;
        EXPECT_TRUE(grabVideoFrame(r).isNull()) << path.toStdString();
    }
    // A good clip gives nothing once its request is cancelled.
    VideoFrameRequest r;
    r.path = clip;
    // Without a cancel flag the same clip gives a frame, so the null result below comes from the
    // flag alone.
    EXPECT_FALSE(grabVideoFrame(r).isNull());
    // The flag is already set before the call starts; the request holds only a pointer to it, so
    // it must outlive the call.
    std::atomic<bool> cancel{true};
    r.cancel = &cancel;
    EXPECT_TRUE(grabVideoFrame(r).isNull());
}

TEST(VideoThumbCache, RemembersPicturesAndBrokenFilesUntilTheFileChanges) {
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("a.mp4"));
    const QString broken = dir.filePath(QStringLiteral("b.mp4"));
    for (const QString& p : {video, broken}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both files hold the same three bytes, so the different answers below can only come from
        // their paths.
        f.write("abc");
    }
    VideoThumbCache cache(dir.filePath(QStringLiteral("cache/video")));
    EXPECT_EQ(cache.lookup(video).state, VideoThumbCache::State::Missing);

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(cache.store(video, picture));
    // A null image is stored too and is read back as Broken rather than Missing.
    ASSERT_TRUE(cache.store(broken, QImage()));
    const VideoThumbCache::Entry hit = cache.lookup(video);
    EXPECT_EQ(hit.state, VideoThumbCache::State::Picture);
    EXPECT_EQ(hit.image.size(), QSize(20, 10));
    // The red pixel checks that the picture itself comes back, not only its size.
    EXPECT_EQ(hit.image.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(cache.lookup(broken).state, VideoThumbCache::State::Broken);

    // A file that changed is looked at afresh.
    QFile f(broken);
    // Appending grows the file from 3 to 7 bytes, and the entry stored for the old file no longer
    // counts.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
    f.close();
    EXPECT_EQ(cache.lookup(broken).state, VideoThumbCache::State::Missing);
    // A path with no file reads as Broken even though nothing was ever stored for it.
    EXPECT_EQ(cache.lookup(dir.filePath(QStringLiteral("gone.mp4"))).state,
              VideoThumbCache::State::Broken);
}

TEST(VideoThumbCache, TrimKeepsTheRecentlyUsedPictures) {
    QTemporaryDir dir;
    VideoThumbCache cache(dir.filePath(QStringLiteral("cache")));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QStringList videos;
    for (const char* name : {"old.mp4", "used.mp4", "new.mp4"}) {
        videos.append(dir.filePath(QString::fromLatin1(name)));
        QFile f(videos.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
        f.close();
        ASSERT_TRUE(cache.store(videos.last(), picture));
    }
    // The picture in use is the oldest written; looking at it makes it the newest.
    const int ageSeconds[] = {3600, 7200, 0};
    const QDateTime now = QDateTime::currentDateTime();
    // Three stores gave three picture files in the cache folder, one per video.
    const QFileInfoList files = QDir(cache.folder()).entryInfoList(QDir::Files);
    ASSERT_EQ(files.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each picture file is the video's key plus ".png" inside the cache folder; backdating it
        // sets old.mp4 an hour back, used.mp4 two hours back and new.mp4 at now.
        QFile f(cache.folder() + u'/' + VideoThumbCache::key(videos[i]) + QStringLiteral(".png"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-ageSeconds[i]), QFileDevice::FileModificationTime));
    }
    // Looking up used.mp4 makes it the most recently used, which leaves old.mp4, at one hour, as
    // the oldest.
    ASSERT_EQ(cache.lookup(videos[1]).state, VideoThumbCache::State::Picture);

    // trim(2) keeps two pictures and returns how many it removed: 3 − 2 = 1, the picture of
    // old.mp4.
    EXPECT_EQ(cache.trim(2), 1);
    // The trimmed picture reads as Missing, not Broken, because the video file itself did not
    // change.
    EXPECT_EQ(cache.lookup(videos[0]).state, VideoThumbCache::State::Missing);
    EXPECT_EQ(cache.lookup(videos[1]).state, VideoThumbCache::State::Picture);
    EXPECT_EQ(cache.lookup(videos[2]).state, VideoThumbCache::State::Picture);
}
