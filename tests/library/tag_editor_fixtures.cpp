/*
 * Supplies the tag editor tests with media. It holds a table of file kinds with the ffmpeg codec
 * options for each, and a maker that encodes a tagged tone. For the kind with no options, the
 * maker writes a hand-built Monkey's Audio header instead. It also draws PNG and JPEG pictures in
 * memory. Every encoded file starts with the title "Before", so each kind has a tag to change. All
 * pictures come from one drawing of coloured stripes and a white ellipse, so only their size and
 * format differ.
 */
#include "tag_editor_fixtures.h"

#include "media_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtEndian>

namespace korvex::test {
namespace {

// Turns a list of C strings into ffmpeg arguments, read as Latin-1.
QStringList codec(std::initializer_list<const char*> args) {
    QStringList l;
    for (const char* a : args)
        l << QString::fromLatin1(a);
    return l;
}

// Stripes are 8 rows tall with hue (y*3)%360, so y=0 is hue 0 and y=8 is 24. The ellipse fills the
// middle half; an image shorter than 8 rows still gets one stripe.
QImage testImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < height; y += 8)
        p.fillRect(0, y, width, 8, QColor::fromHsv((y * 3) % 360, 180, 220));
    p.setPen(Qt::white);
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

} // namespace

// An empty option list, as for t.ape, marks a kind that is built by hand; v24.mp3 also asks for an
// ID3v1 tag beside the ID3v2.4 one.
QList<TaggedKind> taggedKinds() {
    return {
        {"v23.mp3", codec({"-c:a", "libmp3lame", "-q:a", "6", "-id3v2_version", "3"})},
        {"v24.mp3", codec({"-c:a", "libmp3lame", "-q:a", "6", "-id3v2_version", "4", "-write_id3v1", "1"})},
        {"t.flac", codec({"-c:a", "flac"})},
        {"t.ogg", codec({"-c:a", "libvorbis"})},
        {"t.opus", codec({"-c:a", "libopus", "-b:a", "64k"})},
        {"t.m4a", codec({"-c:a", "aac", "-b:a", "96k"})},
        {"t.wma", codec({"-c:a", "wmav2", "-b:a", "96k"})},
        {"t.wav", codec({"-c:a", "pcm_s16le"})},
        {"t.ape", {}},
        {"t.wv", codec({"-c:a", "wavpack"})},
    };
}

bool makeTaggedFile(const QString& path, const TaggedKind& kind, double seconds) {
    QDir().mkpath(QFileInfo(path).path());
    // Seconds are rounded to the nearest whole: 1.0 gives 1, 2.4 gives 2 and 2.6 gives 3. This
    // path never runs ffmpeg.
    if (kind.ffmpegArgs.isEmpty())
        return writeBytes(path, monkeysAudioFile(static_cast<int>(seconds + 0.5)));
    // Title metadata so every kind starts with a tag to change.
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),    QStringLiteral("-y"),           QStringLiteral("-f"),
                     QStringLiteral("lavfi"),    QStringLiteral("-i"),
                     QStringLiteral("sine=f=440:r=44100:d=%1").arg(seconds)};
    // The kind's options and the title come before the output path so that they apply to the
    // output.
    args << kind.ffmpegArgs << QStringLiteral("-metadata") << QStringLiteral("title=Before") << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // Fails on a timeout of 60 s, an abnormal exit or a non-zero exit code.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray monkeysAudioFile(int seconds) {
    const quint32 rate = 44100, blocksPerFrame = 73728;
    // std::max keeps at least one second, so 0 or a negative count still gives 44100 samples.
    const quint32 samples = rate * static_cast<quint32>(std::max(seconds, 1));
    // Frames are rounded up. One second gives 44100 samples in 1 frame with 44100 final blocks.
    // Two seconds give 88200 samples in 2 frames, the last with 88200 - 73728 = 14472 blocks.
    const quint32 frames = (samples + blocksPerFrame - 1) / blocksPerFrame;
    const quint32 finalBlocks = samples - (frames - 1) * blocksPerFrame;
    // Filler bytes stand in for the frames; their count is stored at offset 24 so the header and
    // the data agree.
    const QByteArray frameData(4096, '\x5a');
    // A 52-byte descriptor followed by a 24-byte header, zero-filled so every field not set below
    // stays 0.
    QByteArray d(52 + 24, '\0');
    auto put16 = [&d](int at, quint16 v) { qToLittleEndian(v, d.data() + at); };
    auto put32 = [&d](int at, quint32 v) { qToLittleEndian(v, d.data() + at); };
    memcpy(d.data(), "MAC ", 4);
    put16(4, 3990);           // version
    put32(8, 52);             // descriptor bytes
    put32(12, 24);            // header bytes
    put32(16, 0);             // seek table bytes
    put32(20, 0);             // WAV header data bytes
    put32(24, static_cast<quint32>(frameData.size()));
    put32(32, 0);             // terminating data bytes
    put16(52 + 0, 2000);      // compression level
    put32(52 + 4, blocksPerFrame);
    put32(52 + 8, finalBlocks);
    put32(52 + 12, frames);
    put16(52 + 16, 16);       // bits per sample
    put16(52 + 18, 2);        // channels
    put32(52 + 20, rate);
    return d + frameData;
}

QByteArray pngPicture(int width, int height, bool palette) {
    QImage image = testImage(width, height);
    // Indexed8 makes Qt save a palette PNG, which the tests expect to read back with colour depth
    // 8.
    if (palette)
        image = image.convertToFormat(QImage::Format_Indexed8);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // Saves into an in-memory buffer; its bytes are the result, empty if encoding failed.
    image.save(&b, "PNG");
    return b.data();
}

QByteArray jpegPicture(int width, int height, int quality) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The quality is passed through; the crash test uses 100 for a large JPEG.
    testImage(width, height).save(&b, "JPEG", quality);
    return b.data();
}

} // namespace korvex::test
