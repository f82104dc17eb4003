/*
 * Builds media files for the tests. makeTone runs the ffmpeg command line on a generated 440 Hz
 * sine and chooses codec options from the file extension. The other helpers write or read raw
 * bytes, build a silent WAV in memory, shorten a file, and produce repeatable pseudo-random bytes.
 * makeTone and writeBytes create the target folder first, and no state is shared between calls.
 */
#include "media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace korvex::test {

bool makeTone(const QString& path, double seconds, const QStringList& extraArgs) {
    // -nostdin keeps ffmpeg from reading the terminal, -y overwrites an existing file, and the
    // lavfi input synthesises the tone; %1 takes seconds as given, so 0.5 gives d=0.5.
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=f=440:r=44100:d=%1").arg(seconds)};
    // The extension is compared in lower case, so "X.MP3" gets the MP3 options; flac and wav get
    // no codec options and use ffmpeg's defaults for those containers.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("mp3"))
        args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-q:a")
             << QStringLiteral("4") << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    else if (ext == QLatin1String("m4a"))
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
             << QStringLiteral("128k");
    else if (ext == QLatin1String("ogg"))
        args << QStringLiteral("-c:a") << QStringLiteral("libvorbis");
    // Extra options go after the codec options and before the output name, so ffmpeg applies them
    // to the output file.
    args << extraArgs;
    // ffmpeg picks the container by the name; give it the real one for odd extensions.
    if (ext != QLatin1String("mp3") && ext != QLatin1String("flac") && ext != QLatin1String("ogg") &&
        ext != QLatin1String("m4a") && ext != QLatin1String("wav"))
        args << QStringLiteral("-f") << QStringLiteral("mp3");
    args << path;
    QDir().mkpath(QFileInfo(path).path());
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // Success needs ffmpeg to finish within 60 s, exit normally and return 0; if the program
    // cannot start, waitForFinished returns false.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Writes a 44-byte header followed by frames*2 zero bytes. For rate 8000 and frames 100, the data
// is 200 bytes, the RIFF size field 236, and the whole array 244 bytes.
QByteArray pcmWav(int rate, int frames) {
    // Both lambdas write little-endian, low byte first, as the RIFF fields require.
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        b[0] = static_cast<char>(v & 0xFF);
        b[1] = static_cast<char>(v >> 8);
        return b;
    };
    const quint32 data = static_cast<quint32>(frames) * 2;
    // In order: fmt chunk size 16, PCM format 1, one channel, the sample rate, the byte rate
    // rate*2, block align 2, and 16 bits per sample.
    QByteArray w = QByteArrayLiteral("RIFF") + le32(36 + data) + QByteArrayLiteral("WAVEfmt ") +
                   le32(16) + le16(1) + le16(1) + le32(static_cast<quint32>(rate)) +
                   le32(static_cast<quint32>(rate) * 2) + le16(2) + le16(16) +
                   QByteArrayLiteral("data") + le32(data);
    w += QByteArray(static_cast<qsizetype>(data), '\0');
    return w;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // True only when the whole array was written; Truncate drops any longer old content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool truncateTo(const QString& path, double fraction) {
    QFile f(path);
    // The new size is truncated toward zero, so 1001 bytes at 0.5 become 500.
    return f.resize(static_cast<qint64>(f.size() * fraction));
}

QByteArray noise(int size, unsigned seed) {
    QByteArray b(size, '\0');
    // The seed is mixed before the first step, so seed 0 starts from 1. Each byte is the top 8
    // bits of a linear congruential step, so the same seed always gives the same bytes.
    quint32 s = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        s = s * 1664525u + 1013904223u;
        b[i] = static_cast<char>(s >> 24);
    }
    return b;
}

} // namespace korvex::test
