// kvxplay --record as a user runs it against a station whose titles change.
#include "radio_title_server.h"
#include "radio/recorder/recording_names.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvex;

// Runs kvxplay as a separate process against the local title server. It plays 6.5 seconds to the
// null output and records WAV into a subfolder. The titles last 3, 1.5 and 30 seconds, so the
// third title has begun by the end.
TEST(KvxplayRecord, SplitsTheRecordingAtEveryTitle) {
    // The second title holds slashes and "..", so its file name must be made safe.
    test::RadioTitleServer server({{"First Song", 3.0}, {"../Second/Song", 1.5}, {"Third", 30}});
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("rec"));
    QProcess p;
    p.setProgram(QStringLiteral(KORVEX_PROGRAM_DIR "/kvxplay"));
    p.setArguments({QStringLiteral("--output"), QStringLiteral("null"), QStringLiteral("--seconds"),
                    QStringLiteral("6.5"), QStringLiteral("--record"), QStringLiteral("wav"),
                    QStringLiteral("--record-dir"), folder, QString::fromStdString(server.url())});
    p.start();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // Standard output prints the title unchanged, while only the file name is made safe.
    EXPECT_TRUE(out.contains(QLatin1String("title: ../Second/Song"))) << out.toStdString();
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The first title may arrive with the stream's first bytes, before playback; the others
    // each get their own file, all inside the folder.
    EXPECT_TRUE(files.contains(safeFileName(QStringLiteral("../Second/Song")) + QStringLiteral(".wav")))
        << files.join(u',').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Third.wav"))) << files.join(u',').toStdString();
    // The parent temporary folder stays empty, so ".." in a title did not place a file outside the
    // subfolder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    for (const QString& f : files)
        EXPECT_GT(QFileInfo(QDir(folder).filePath(f)).size(), 44) << f.toStdString();
}

TEST(KvxplayRecord, RefusesAnUnknownFormat) {
    QProcess p;
    p.start(QStringLiteral(KORVEX_PROGRAM_DIR "/kvxplay"), {QStringLiteral("--record"), QStringLiteral("ogg"),
                                                           QStringLiteral("x.wav")});
    ASSERT_TRUE(p.waitForFinished(10000));
    // An unknown format ends the program with exit code 2 and the message on standard error.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("--record takes wav or mp3"));
}
