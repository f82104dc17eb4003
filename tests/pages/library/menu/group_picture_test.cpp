// The group header's picture: every embedded picture of the first file in turn, so the last
// one that decodes wins; the default pictures otherwise; genre pictures only from their folder.
#include "pages/library/group_header.h"
#include "pages/library/group_header_cover.h"
#include "pages_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

using namespace korvex;

namespace {

QByteArray png(QColor colour) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void writeImage(const QString& path, QColor colour) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "BMP"));
}

// Adds ID3v2 pictures in order; a byte string that is no picture is added as given.
void addPictures(const QString& path, const QList<QByteArray>& pictures) {
    TagLib::RIFF::WAV::File f(QFile::encodeName(path).constData());
    ASSERT_TRUE(f.isValid());
    for (const QByteArray& p : pictures) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/png");
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(TagLib::ByteVector(p.constData(), static_cast<unsigned>(p.size())));
        f.ID3v2Tag()->addFrame(frame);
    }
    ASSERT_TRUE(f.save());
}

QRgb colourOf(const QImage& img) {
    return img.isNull() ? 0 : img.pixel(0, 0);
}

} // namespace

TEST(GroupPicture, LastDecodablePictureOfTheFirstFileWins) {
    test::TempProgramFolder folder;
    const QString song = folder.file(QStringLiteral("music/a.wav"));
    ASSERT_TRUE(test::writeWav(song));
    addPictures(song, {png(Qt::red), png(Qt::blue), QByteArray("not a picture")});

    EXPECT_EQ(colourOf(lastEmbeddedPicture(song)), QColor(Qt::blue).rgb());
    EXPECT_EQ(colourOf(groupHeaderPicture(GroupKind::Album, QStringLiteral("X"), song)), QColor(Qt::blue).rgb());
    EXPECT_EQ(colourOf(groupHeaderPicture(GroupKind::Artist, QStringLiteral("X"), song)), QColor(Qt::blue).rgb());
}

TEST(GroupPicture, DefaultsAndGenrePictures) {
    test::TempProgramFolder folder;
    const QString bare = folder.file(QStringLiteral("music/bare.wav"));
    ASSERT_TRUE(test::writeWav(bare));
    // Nothing to show at all: the header draws its own picture.
    QFile::remove(folder.file(QStringLiteral("zunosys/musiddc.bmp")));
    EXPECT_TRUE(groupHeaderPicture(GroupKind::Album, QStringLiteral("X"), bare).isNull());
    EXPECT_TRUE(lastEmbeddedPicture(folder.file(QStringLiteral("music/missing.mp3"))).isNull());

    writeImage(folder.file(QStringLiteral("zunosys/musiddc.bmp")), Qt::green);
    writeImage(folder.file(QStringLiteral("zunosys/ruzedo_1927.bmp")), Qt::yellow);
    writeImage(folder.file(QStringLiteral("zunosys/genart/Rock.bmp")), Qt::magenta);
    writeImage(folder.file(QStringLiteral("zunosys/secret.bmp")), Qt::cyan);
    struct Case {
        GroupKind kind;
        QString name;
        QColor colour;
    };
    const Case cases[] = {
        {GroupKind::Album, QStringLiteral("X"), Qt::green},
        {GroupKind::Artist, QStringLiteral("X"), Qt::green},
        {GroupKind::Genre, QStringLiteral("Rock"), Qt::magenta},
        {GroupKind::Genre, QStringLiteral("No Such Genre"), Qt::yellow},
        // A genre from a tag never names a picture outside its folder.
        {GroupKind::Genre, QStringLiteral("../secret"), Qt::yellow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourOf(groupHeaderPicture(c.kind, c.name, bare)), c.colour.rgb()) << c.name.toStdString();
}
