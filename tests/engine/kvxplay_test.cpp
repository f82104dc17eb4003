// The kvxplay tool as a user runs it: titles and ends on stdout, failures on stderr.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds one tool run's result; if the process does not finish in time, code stays -1 and both
// texts stay empty.
struct ToolRun {
    int code = -1;
    QString out, err;
};

// KORVEX_AUDIO_OUTPUT is removed so that only the command-line options choose the output. The run
// waits up to 30 s.
ToolRun kvxplay(const QStringList& args) {
    QProcess p;
    p.setProgram(QStringLiteral(KORVEX_PROGRAM_DIR "/kvxplay"));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KORVEX_AUDIO_OUTPUT"));
    p.setProcessEnvironment(env);
    p.start();
    ToolRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(Kvxplay, PlaysItemsInTurnToTheChosenOutput) {
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    const QString flac = dir.filePath(QStringLiteral("tone.flac"));
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    korvex::test::writeToneWav(tone.toStdString(), 440, 0.5);
    ASSERT_TRUE(korvex::test::writeToneEncoded(flac.toStdString(), "flac", 880, 0.5));
    // Three items in turn: a 440 Hz WAV, a file that does not exist, and an 880 Hz FLAC, all
    // panned fully left.
    const ToolRun r = kvxplay({QStringLiteral("--output"), QStringLiteral("wav:") + wav, QStringLiteral("--pan"),
                           QStringLiteral("-1"), tone, dir.filePath(QStringLiteral("missing.mp3")), flac});
    EXPECT_EQ(r.code, 1);  // one item failed
    // The missing item prints its title but no "end", and the run goes on to the next item.
    EXPECT_EQ(r.out, QStringLiteral("title: tone.wav\nend\ntitle: missing.mp3\ntitle: tone.flac\nend\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot play"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("BASS_ERROR_FILEOPEN (2)")));
    const auto pcm = korvex::test::readWav(wav.toStdString());
    // One half-second item at 44.1 kHz is 22050 frames, so more than 40000 means both playable
    // items reached the file.
    ASSERT_GT(pcm.frames(), 40000u);
    // Frames 1000 to 20000 lie inside the first item, so only its 440 Hz is measured.
    EXPECT_NEAR(korvex::test::zeroCrossingHz(pcm.left, 1000, 20000, pcm.rate), 440.0, 1.0);
    EXPECT_LT(korvex::test::rmsDb(pcm.right, 0, pcm.frames()), -90.0);  // panned hard left

    const ToolRun decode = kvxplay({QStringLiteral("--decode-only"), tone});
    EXPECT_EQ(decode.code, 0);
    EXPECT_EQ(decode.out, QStringLiteral("title: tone.wav\nend\n"));
    // Exit code 2 is given for a volume above range, for a rate of 100 and, below, for no
    // arguments.
    EXPECT_EQ(kvxplay({QStringLiteral("--volume"), QStringLiteral("150"), tone}).code, 2);
    EXPECT_EQ(kvxplay({QStringLiteral("--rate"), QStringLiteral("100"), tone}).code, 2);

    // A chosen mixing rate: the 44.1 kHz tone is resampled to it and keeps its pitch.
    const QString at48 = dir.filePath(QStringLiteral("out48.wav"));
    const ToolRun rated = kvxplay({QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--output"),
                                   QStringLiteral("wav:") + at48, tone});
    EXPECT_EQ(rated.code, 0) << rated.err.toStdString();
    const auto pcm48 = korvex::test::readWav(at48.toStdString());
    EXPECT_EQ(pcm48.rate, 48000);
    EXPECT_NEAR(korvex::test::zeroCrossingHz(pcm48.left, 1000, 20000, pcm48.rate), 440.0, 1.0);
    EXPECT_EQ(kvxplay({}).code, 2);
}

} // namespace
