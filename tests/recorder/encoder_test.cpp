/*
 * Checks the WAV and MP3 encoders from the encoder factory by calling open, write and close on a
 * path in a temporary folder and then reading back the file that results. The WAV test parses the
 * 44-byte header and one sample by hand. Both tests also ask ffprobe for the duration. The last
 * test shows that opening a path it cannot create fails for both kinds and leaves an error text.
 */
#include "engine/audio/encode/encoder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace korvex;

namespace {
// Fills interleaved frames, with the same half-amplitude value in every channel. The frame count
// is truncated, so 44100 × 1.5 gives 66150 frames, or 132300 floats in stereo.
std::vector<float> sine(int rate, double seconds, double hz, int channels = 2) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(i) * channels + c] =
                0.5f * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
    return s;
}

// Each byte goes through quint8 so that a negative char does not sign-extend into the higher bits.
quint32 le32(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

// Duration as ffprobe reads it (ffmpeg is one of the packages the set-up installs).
double probeSeconds(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                        QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                        QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // Returns -1 on a 20-second timeout or a non-zero exit code, and that value fails any duration
    // check.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toDouble();
}
} // namespace

TEST(Encoders, WavHeaderSizesAndSamples) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    auto enc = audio::makeWavEncoder();
    ASSERT_TRUE(enc->open(path.toStdString(), 44100, 2));
    const auto s = sine(44100, 1.5, 440);
    // In pieces of odd sizes, as the tap delivers them.
    const int total = static_cast<int>(s.size() / 2);
    // Writes 1000 frames at a time. For 66150 frames that is 66 full pieces and a final piece of
    // 150.
    for (int at = 0; at < total; at += 1000)
        ASSERT_TRUE(enc->write(s.data() + static_cast<std::size_t>(at) * 2, std::min(1000, total - at)));
    ASSERT_TRUE(enc->close());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // The file is a 44-byte header plus 4 bytes per frame, for two channels of 16 bits each.
    ASSERT_EQ(b.size(), 44 + total * 4);
    EXPECT_EQ(b.left(4), QByteArray("RIFF"));
    // The RIFF size at offset 4 counts every byte after the first 8.
    EXPECT_EQ(le32(b, 4), quint32(b.size() - 8));
    EXPECT_EQ(le32(b, 24), 44100u);
    EXPECT_EQ(le32(b, 40), quint32(total * 4));
    // Sample 100 of the left channel.
    const auto v = static_cast<qint16>(quint16(quint8(b[44 + 400])) | quint16(quint8(b[45 + 400])) << 8);
    // The tolerance is one 16-bit quantisation step plus a little slack.
    EXPECT_NEAR(v / 32767.0, s[200], 1.0 / 32767 + 1e-6);
    EXPECT_NEAR(probeSeconds(path), 1.5, 0.01);
}

TEST(Encoders, Mp3DecodesToItsLengthFromFloatAndIntegerInput) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "ffprobe is missing (scripts/setup installs ffmpeg)";
    QTemporaryDir dir;
    for (const bool floatInput : {true, false}) {
        for (const int channels : {1, 2}) {
            // Each input kind and channel count gets its own file in the one folder.
            const QString path = dir.filePath(QStringLiteral("a%1%2.mp3").arg(floatInput).arg(channels));
            auto enc = audio::makeMp3Encoder(floatInput);
            ASSERT_TRUE(enc->open(path.toStdString(), 44100, channels));
            const auto s = sine(44100, 2.0, 1000, channels);
            // The frame count is the number of floats divided by the channel count.
            ASSERT_TRUE(enc->write(s.data(), static_cast<int>(s.size() / channels)));
            ASSERT_TRUE(enc->close());
            EXPECT_NEAR(probeSeconds(path), 2.0, 0.06) << path.toStdString();
        }
    }
}

TEST(Encoders, UnwritableTargetFailsToOpen) {
    for (const auto kind : {audio::EncoderKind::Wav, audio::EncoderKind::Mp3}) {
        auto enc = audio::makeEncoder(kind, true);
        // The folder does not exist, so open must fail, set an error text and leave the encoder
        // closed.
        EXPECT_FALSE(enc->open("/nonexistent-folder/x.out", 44100, 2));
        EXPECT_FALSE(enc->error().empty());
        EXPECT_FALSE(enc->isOpen());
    }
}
