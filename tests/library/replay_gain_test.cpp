// ReplayGain values in tags: read from what another scanner (loudgain) wrote in each container
// it knows, written by the tag editor's save and read back, and the text forms parsed.
#include "library/replay_gain_tags.h"
#include "library/tag_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <map>

using namespace korvex;

namespace {

QString run(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start(program, args);
    const bool done = p.waitForFinished(60000);
    if (code)
        *code = done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A few seconds of tone in the container the name asks for, at a level of its own.
bool makeFile(const QString& path, double amplitude) {
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=f=440:r=48000:d=3,volume=%1,aformat=channel_layouts=stereo").arg(amplitude)};
    const QString ext = QFileInfo(path).suffix();
    if (ext == QLatin1String("opus"))
        args << QStringLiteral("-c:a") << QStringLiteral("libopus");
    else if (ext == QLatin1String("ogg"))
        args << QStringLiteral("-c:a") << QStringLiteral("libvorbis");
    else if (ext == QLatin1String("m4a"))
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    else if (ext == QLatin1String("mp3"))
        args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
    args << path;
    int code = -1;
    run(QStringLiteral("ffmpeg"), args, &code);
    return code == 0;
}

const char* const kExtensions[] = {"mp3", "flac", "ogg", "opus", "m4a", "wv"};

TEST(ReplayGainTags, ReadsWhatLoudgainWroteInEachContainer) {
    if (QStandardPaths::findExecutable(QStringLiteral("loudgain")).isEmpty())
        GTEST_SKIP() << "loudgain is needed (scripts/setup installs it)";
    QTemporaryDir dir;
    QStringList files;
    double amplitude = 0.9;
    for (const char* ext : kExtensions) {
        files << dir.filePath(QStringLiteral("tone.") + QLatin1String(ext));
        ASSERT_TRUE(makeFile(files.last(), amplitude)) << ext;
        amplitude *= 0.6; // each file a different gain
    }
    for (const QString& file : files) {
        // One album per file: loudgain refuses to mix file kinds in one album.
        int code = -1;
        const QString table = run(QStringLiteral("loudgain"),
                                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("i"),
                                   QStringLiteral("-O"), QStringLiteral("-q"), file}, &code);
        ASSERT_EQ(code, 0) << file.toStdString();
        std::map<QString, QStringList> rows;
        for (const QString& row : table.split(u'\n'))
            rows[row.section(u'\t', 0, 0)] = row.split(u'\t');
        ASSERT_TRUE(rows.count(file) && rows.count(QStringLiteral("Album")));
        // loudgain states its reference per file (-23 LUFS for Opus, as its R128 fields are):
        // our gains are towards -18.
        auto towards18 = [&](const QStringList& row) {
            return row[8].section(u' ', 0, 0).toDouble() + (-18.0 - row[5].section(u' ', 0, 0).toDouble());
        };
        const double trackGain = towards18(rows[file]);
        const double trackPeak = rows[file][3].toDouble();
        SCOPED_TRACE(file.toStdString());
        const audio::GainInfo g = readReplayGain(file);
        const bool opus = file.endsWith(QLatin1String(".opus"));
        // Opus keeps Q7.8 steps relative to -23 LUFS and no peaks.
        EXPECT_NEAR(g.trackGainDb, trackGain, opus ? 1.0 / 256 + 0.005 : 0.005);
        EXPECT_NEAR(g.albumGainDb, towards18(rows[QStringLiteral("Album")]),
                    opus ? 1.0 / 256 + 0.005 : 0.005);
        if (opus)
            EXPECT_TRUE(std::isnan(g.trackPeak));
        else
            EXPECT_NEAR(g.trackPeak, trackPeak, 1e-5);
    }
}

TEST(ReplayGainTags, TheEditorsSaveWritesThemAndKeepsTheFields) {
    QTemporaryDir dir;
    for (const char* ext : kExtensions) {
        const QString file = dir.filePath(QStringLiteral("song.") + QLatin1String(ext));
        ASSERT_TRUE(makeFile(file, 0.5)) << ext;
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(readReplayGain(file).any());

        TagDocument doc = loadTagDocument(file);
        ASSERT_TRUE(doc.loaded);
        TagChanges c;
        c.loadedFields = doc.fields;
        c.fields = doc.fields;
        c.fields.title = QStringLiteral("Title kept");
        audio::GainInfo written;
        written.trackGainDb = -7.25;
        written.trackPeak = 0.987654;
        written.albumGainDb = 2.5;
        written.albumPeak = 1.05;
        c.replayGain = written;
        ASSERT_TRUE(saveTagDocument(file, c).ok());
        // Written twice: the second save replaces the values, never adds a second field.
        written.trackGainDb = -6.5;
        c.replayGain = written;
        ASSERT_TRUE(saveTagDocument(file, c).ok());

        const audio::GainInfo g = readReplayGain(file);
        const bool opus = QLatin1String(ext) == QLatin1String("opus");
        EXPECT_NEAR(g.trackGainDb, -6.5, opus ? 1.0 / 256 : 0.005);
        EXPECT_NEAR(g.albumGainDb, 2.5, opus ? 1.0 / 256 : 0.005);
        if (!opus) {
            EXPECT_NEAR(g.trackPeak, 0.987654, 1e-6);
            EXPECT_NEAR(g.albumPeak, 1.05, 1e-6);
        }
        EXPECT_EQ(loadTagDocument(file).fields.title, QStringLiteral("Title kept"));
    }
}

TEST(ReplayGainTags, TextForms) {
    const struct {
        const char* text;
        double gain;
    } cases[] = {{"-6.54 dB", -6.54}, {"+3.10 dB", 3.10}, {"2.5dB", 2.5}, {" -0.00 db ", 0.0},
                 {"4", 4.0},          {"", NAN},         {"loud", NAN},  {"1e9 dB", NAN}};
    for (const auto& c : cases) {
        const double v = parseGainText(QString::fromLatin1(c.text));
        if (std::isnan(c.gain))
            EXPECT_TRUE(std::isnan(v)) << c.text;
        else
            EXPECT_NEAR(v, c.gain, 1e-9) << c.text;
    }
    // Opus: Q7.8 dB relative to -23 LUFS; 0 means 5 dB above the -18 LUFS reference's level.
    EXPECT_DOUBLE_EQ(r128ToReplayGainDb(0), 5.0);
    EXPECT_DOUBLE_EQ(r128ToReplayGainDb(-256 * 3), 2.0);
    EXPECT_EQ(replayGainDbToR128(2.0), -768);
    // A missing or damaged file has no values.
    EXPECT_FALSE(readReplayGain(QStringLiteral("/nonexistent/x.flac")).any());
}

} // namespace
