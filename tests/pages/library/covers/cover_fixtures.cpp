/*
 * Makes test audio files, with or without an embedded cover, by running ffmpeg as a child process.
 * For Ogg, TagLib writes the picture after encoding. makeAudio encodes a 0.2-second 440 Hz sine
 * into the container named by the file suffix. For other containers the cover goes in as an
 * attached-picture stream; for Ogg, addOggPicture adds a back cover and then the front cover.
 * colourPicture and centreIs make single-colour pictures and compare their centres with a
 * tolerance, so scaled or JPEG-compressed covers can still be identified.
 */
#include "cover_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <taglib/flacpicture.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace korvex::test {

bool haveFfmpeg() {
    // Only looks for an executable named ffmpeg on the search path; codec support is not checked.
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QImage colourPicture(const QColor& colour, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

bool centreIs(const QImage& img, const QColor& colour) {
    if (img.isNull())
        return false;
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    // Each channel must differ by less than 24: expecting (255, 0, 0), a centre of (240, 10, 5)
    // passes and (230, 0, 0) fails.
    return std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
           std::abs(c.blue() - colour.blue()) < 24;
}

namespace {

bool runFfmpeg(const QStringList& args) {
    QProcess p;
    // -y lets ffmpeg overwrite an existing output, which a test needs when it remakes a file with
    // a new cover.
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    // True only if ffmpeg exits normally with code 0 within 30 s; if it cannot be started, the
    // wait fails and so does the result.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool addOggPicture(const QString& path, const QImage& cover, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, format);
    TagLib::Ogg::Vorbis::File f(QFile::encodeName(path).constData());
    if (!f.isValid())
        return false;
    // A back cover first, so a reader that just takes the first picture is caught.
    auto* back = new TagLib::FLAC::Picture;
    QByteArray other;
    QBuffer otherBuffer(&other);
    otherBuffer.open(QIODevice::WriteOnly);
    colourPicture(Qt::magenta).save(&otherBuffer, "PNG");
    back->setType(TagLib::FLAC::Picture::BackCover);
    back->setMimeType("image/png");
    back->setData(TagLib::ByteVector(other.constData(), static_cast<unsigned>(other.size())));
    f.tag()->addPicture(back);
    auto* front = new TagLib::FLAC::Picture;
    front->setType(TagLib::FLAC::Picture::FrontCover);
    // Only the exact string "PNG" gives image/png; any other format is labelled image/jpeg.
    front->setMimeType(qstrcmp(format, "PNG") == 0 ? "image/png" : "image/jpeg");
    front->setData(TagLib::ByteVector(bytes.constData(), static_cast<unsigned>(bytes.size())));
    f.tag()->addPicture(front);
    return f.save();
}

} // namespace

bool makeAudio(const QString& path, const QImage& cover, const char* format) {
    QDir().mkpath(QFileInfo(path).path());
    const QString ext = QFileInfo(path).suffix().toLower();
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=0.2")};
    // The temporary folder lives until the function returns, so the cover file still exists when
    // ffmpeg reads it.
    QTemporaryDir tmp;
    // For Ogg the cover is not passed to ffmpeg; addOggPicture writes it afterwards.
    const bool attach = !cover.isNull() && ext != u"ogg";
    if (attach) {
        const QString pic = tmp.filePath(QStringLiteral("cover.") + QString::fromLatin1(format).toLower());
        if (!cover.save(pic, format))
            return false;
        // Maps the audio from input 0 and the picture from input 1, copied unchanged and marked as
        // the attached picture.
        args << QStringLiteral("-i") << pic << QStringLiteral("-map") << QStringLiteral("0:a") << QStringLiteral("-map")
             << QStringLiteral("1") << QStringLiteral("-c:v") << QStringLiteral("copy")
             << QStringLiteral("-disposition:v") << QStringLiteral("attached_pic");
    }
    // Suffixes not listed here, such as flac, use ffmpeg's default codec for the container.
    if (ext == u"mp3")
        args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-id3v2_version")
             << QStringLiteral("3");
    else if (ext == u"m4a")
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    else if (ext == u"ogg")
        args << QStringLiteral("-c:a") << QStringLiteral("libvorbis");
    args << path;
    if (!runFfmpeg(args))
        return false;
    // Without a cover, or for a container other than Ogg, the file is finished; only an Ogg file
    // with a cover still needs addOggPicture to succeed.
    return cover.isNull() || ext != u"ogg" || addOggPicture(path, cover, format);
}

} // namespace korvex::test
