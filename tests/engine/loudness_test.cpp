// Loudness as a user meets it through kvxplay: --analyze against ffmpeg's ebur128 filter and
// the loudgain scanner on generated files, and --normalize measured at the WAV output.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

// Runs a program with a two-minute default timeout. A crash is reported as -1, the same as a
// timeout, so it cannot pass for a real exit code.
ToolRun run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KORVEX_AUDIO_OUTPUT"));
    p.setProcessEnvironment(env);
    p.start();
    ToolRun r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolRun kvxplay(const QStringList& args) {
    return run(QStringLiteral(KORVEX_PROGRAM_DIR "/kvxplay"), args);
}

// Makes a file from an ffmpeg source graph.
void generate(const QString& path, const QString& graph, const QStringList& extra = {}) {
    // The graph is the lavfi input and -y overwrites. extra goes before the path so that options
    // such as the codec apply to the output.
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
    args << extra << path;
    const ToolRun r = run(QStringLiteral("ffmpeg"), args);
    // In a helper, a fatal assertion returns only from the helper, so the calling test carries on.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
}

struct Loudness {
    // A value that is never found stays NaN, and any EXPECT_NEAR on it then fails.
    double lufs = NAN, lra = NAN, truePeakDb = NAN;
};

double number(const QString& text) {
    return text == QLatin1String("-inf") ? -HUGE_VAL : text.toDouble();
}

// kvxplay --analyze: "  -23.00 LUFS   1.20 LU   -6.02 dBTP  name" per file and "album".
std::map<QString, Loudness> analyzeWithKvxplay(const QStringList& files, ToolRun* raw = nullptr) {
    const ToolRun r = kvxplay(QStringList{QStringLiteral("--analyze")} + files);
    if (raw)
        *raw = r;
    std::map<QString, Loudness> found;
    // MultilineOption anchors each output line separately. The name runs to the end of the line,
    // so it is the path as printed, or "album".
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*(\S+) LUFS\s+(\S+) LU\s+(\S+) dBTP  (.+)$)"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        // A name that is printed twice keeps its last values.
        found[m.captured(4)] = {number(m.captured(1)), number(m.captured(2)), number(m.captured(3))};
    }
    return found;
}

// ffmpeg's ebur128 filter: the integrated loudness and range from its metadata (three decimals),
// the true peak from its summary (in dB, one decimal).
Loudness analyzeWithFfmpeg(const QString& file, const QString& metaFile) {
    // peak=true adds the true-peak measure, and ametadata prints each frame's values into metaFile
    // while the null muxer discards the audio.
    const ToolRun r = run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-nostats"), QStringLiteral("-hide_banner"), QStringLiteral("-i"), file,
                       QStringLiteral("-af"),
                       QStringLiteral("ebur128=peak=true:metadata=1,ametadata=mode=print:file=") + metaFile,
                       QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    Loudness l;
    // A failed run leaves all three values NaN.
    if (r.code != 0)
        return l;
    QFile meta(metaFile);
    if (meta.open(QIODevice::ReadOnly)) {
        for (const QByteArray& row : meta.readAll().split('\n')) {
            // Every frame's row overwrites the value before it, so the last one printed is kept.
            // 13 and 15 are the lengths of the "lavfi.r128.I=" and "lavfi.r128.LRA=" prefixes.
            if (row.startsWith("lavfi.r128.I="))
                l.lufs = row.mid(13).toDouble();
            else if (row.startsWith("lavfi.r128.LRA="))
                l.lra = row.mid(15).toDouble();
        }
    }
    // The summary is read from stderr, from the "Peak:" line under "True peak:".
    static const QRegularExpression peak(QStringLiteral(R"(True peak:\s*\n\s*Peak:\s*(\S+) dBFS)"));
    const auto m = peak.match(r.err);
    if (m.hasMatch())
        l.truePeakDb = number(m.captured(1));
    return l;
}

// loudgain -a -O: a tab-separated row per file and one for the album.
std::map<QString, Loudness> analyzeWithLoudgain(const QStringList& files) {
    const ToolRun r = run(QStringLiteral("loudgain"), QStringList{QStringLiteral("-a"), QStringLiteral("-O"),
                                                              QStringLiteral("-q")} + files);
    std::map<QString, Loudness> found;
    for (const QString& row : r.out.split(u'\n')) {
        const QStringList cells = row.split(u'\t');
        // Skips the header row, which starts with "File", and any row with fewer than five cells,
        // such as the final empty line.
        if (cells.size() < 5 || cells[0] == QLatin1String("File"))
            continue;
        // Takes the first word of a cell, e.g. "-18.02 LUFS" gives -18.02.
        auto value = [](const QString& cell) { return number(cell.section(u' ', 0, 0)); };
        // Cells 1, 2 and 4 are loudness, range and true peak; cell 3 is not used.
        found[cells[0]] = {value(cells[1]), value(cells[2]), value(cells[4])};
    }
    return found;
}

// True when the program is found on PATH.
bool have(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

TEST(LoudnessAnalysis, AgreesWithFfmpegAndLoudgain) {
    if (!have("ffmpeg") || !have("loudgain"))
        GTEST_SKIP() << "ffmpeg and loudgain are needed (scripts/setup installs them)";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* graph;
        const char* codec;
    };
    // Sines and pink noise; loud and quiet; mono, stereo and 5.1; 44.1, 48 and 96 kHz.
    const Case cases[] = {
        {"sine-loud.wav", "sine=f=997:r=44100:d=6,volume=7,aformat=channel_layouts=stereo", "pcm_s16le"},
        {"sine-quiet-mono96.flac", "sine=f=150:r=96000:d=6,volume=0.05", "flac"},
        {"pink.flac", "anoisesrc=c=pink:r=44100:d=8:a=0.4:s=7,aformat=channel_layouts=stereo", "flac"},
        {"pink-quiet.flac", "anoisesrc=c=pink:r=44100:d=8:a=0.004:s=3,aformat=channel_layouts=stereo", "flac"},
        {"pink-mono96.flac", "anoisesrc=c=pink:r=96000:d=6:a=0.3:s=5", "flac"},
        {"pink-51.flac",
         "anoisesrc=c=pink:r=48000:d=6:a=0.2:s=9,pan=5.1|c0=c0|c1=0.7*c0|c2=0.5*c0|c3=0.9*c0|c4=0.4*c0|c5=0.3*c0",
         "flac"},
    };
    QStringList files;
    for (const Case& c : cases) {
        files << dir.filePath(QString::fromLatin1(c.name));
        generate(files.last(), QString::fromLatin1(c.graph), {QStringLiteral("-c:a"), QString::fromLatin1(c.codec)});
    }
    const auto ours = analyzeWithKvxplay(files);
    const auto theirs = analyzeWithLoudgain(files);
    // File count plus one: a line for each file and one for the album, which also shows that no
    // two names collided.
    ASSERT_EQ(ours.size(), files.size() + 1) << "one line per file and the album's";
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(ours.count(file));
        const Loudness& k = ours.at(file);
        const Loudness f = analyzeWithFfmpeg(file, dir.filePath(QStringLiteral("meta.txt")));
        // The tolerances are 0.1 LU for integrated loudness and 0.2 for true peak and range.
        EXPECT_NEAR(k.lufs, f.lufs, 0.1);
        EXPECT_NEAR(k.truePeakDb, f.truePeakDb, 0.2);
        EXPECT_NEAR(k.lra, f.lra, 0.2);
        ASSERT_TRUE(theirs.count(file));
        EXPECT_NEAR(k.lufs, theirs.at(file).lufs, 0.1);
        EXPECT_NEAR(k.truePeakDb, theirs.at(file).truePeakDb, 0.2);
        EXPECT_NEAR(k.lra, theirs.at(file).lra, 0.2);
    }
    // The album: all blocks of all files gated together, the highest peak.
    ASSERT_TRUE(ours.count(QStringLiteral("album")) && theirs.count(QStringLiteral("Album")));
    EXPECT_NEAR(ours.at(QStringLiteral("album")).lufs, theirs.at(QStringLiteral("Album")).lufs, 0.1);
    EXPECT_NEAR(ours.at(QStringLiteral("album")).truePeakDb, theirs.at(QStringLiteral("Album")).truePeakDb, 0.2);
}

TEST(LoudnessAnalysis, NamesFilesItCannotReadAndGoesOn) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.wav"));
    const QString text = dir.filePath(QStringLiteral("text.mp3"));
    const QString silent = dir.filePath(QStringLiteral("silent.wav"));
    generate(good, QStringLiteral("sine=f=440:r=44100:d=2"));
    generate(silent, QStringLiteral("anullsrc=r=44100:cl=stereo:d=2"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not audio at all\n");
    f.close();
    ToolRun raw;
    const auto ours = analyzeWithKvxplay({good, text, dir.filePath(QStringLiteral("missing.flac")), silent}, &raw);
    // Exit code 1 because two of the four items fail, yet the rest are still reported.
    EXPECT_EQ(raw.code, 1);
    EXPECT_TRUE(ours.count(good));
    EXPECT_FALSE(ours.count(text));
    // Both the text file and the missing file are named on stderr.
    EXPECT_EQ(raw.err.count(QStringLiteral("cannot analyse")), 2) << raw.err.toStdString();
    ASSERT_TRUE(ours.count(silent));
    EXPECT_TRUE(std::isinf(ours.at(silent).lufs)); // silence has no loudness, and says so
    EXPECT_TRUE(ours.count(QStringLiteral("album")));
}

// What the WAV output got, measured by ffmpeg.
Loudness measureOutput(const QString& wav, const QString& metaFile) {
    return analyzeWithFfmpeg(wav, metaFile);
}

// Plays `items` through the WAV output with the given options; the output's loudness.
Loudness playAndMeasure(const QTemporaryDir& dir, const QStringList& options, const QStringList& items) {
    // The old output is removed first, so a failed run cannot leave a stale recording behind to be
    // measured.
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    QFile::remove(wav);
    const ToolRun r = kvxplay(QStringList{QStringLiteral("--output"), QStringLiteral("wav:") + wav} + options + items);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return measureOutput(wav, dir.filePath(QStringLiteral("meta-out.txt")));
}

TEST(LoudnessPlayback, OutputLandsOnTheTargetInEachMode) {
    if (!have("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is needed";
    QTemporaryDir dir;
    // An untagged quiet file, and a loud one whose tags carry its true track gain and an album
    // gain 4 dB under it (as if its album were louder).
    const QString quiet = dir.filePath(QStringLiteral("quiet.flac"));
    const QString loud = dir.filePath(QStringLiteral("loud.flac"));
    // Pink noise at amplitudes 0.03 and 1; the asserts below check that they really are quiet and
    // loud.
    generate(quiet, QStringLiteral("anoisesrc=c=pink:r=44100:d=6:a=0.03:s=1,aformat=channel_layouts=stereo"));
    generate(loud, QStringLiteral("anoisesrc=c=pink:r=44100:d=6:a=1:s=2,aformat=channel_layouts=stereo"));
    const Loudness quietIn = analyzeWithFfmpeg(quiet, dir.filePath(QStringLiteral("m1.txt")));
    const Loudness loudIn = analyzeWithFfmpeg(loud, dir.filePath(QStringLiteral("m2.txt")));
    ASSERT_LT(quietIn.lufs, -30);
    ASSERT_GT(loudIn.lufs, -16);
    // The gain that brings the loud file to -18 LUFS, e.g. an input at -12 gives -6 dB. The album
    // tag is 4 dB lower, so album mode should land at -22.
    const double trackGain = -18.0 - loudIn.lufs;
    const QString tagged = dir.filePath(QStringLiteral("tagged.flac"));
    // -c copy rewrites only the tags; the audio stays the same.
    ASSERT_EQ(run(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), loud, QStringLiteral("-c"),
                   QStringLiteral("copy"), QStringLiteral("-metadata"),
                   QStringLiteral("REPLAYGAIN_TRACK_GAIN=%1 dB").arg(trackGain, 0, 'f', 2), QStringLiteral("-metadata"),
                   QStringLiteral("REPLAYGAIN_TRACK_PEAK=0.9"), QStringLiteral("-metadata"),
                   QStringLiteral("REPLAYGAIN_ALBUM_GAIN=%1 dB").arg(trackGain - 4, 0, 'f', 2), QStringLiteral("-metadata"),
                   QStringLiteral("REPLAYGAIN_ALBUM_PEAK=0.9"), tagged})
                  .code,
              0);

    const QString normalize = QStringLiteral("--normalize");
    struct Case {
        QString file;
        QStringList options;
        double expected;
    };
    // Expected results: off keeps the input loudness; track mode reaches -18, or the --target
    // given; album mode reaches -22; and a preamp of -2 gives -20.
    const Case cases[] = {
        {quiet, {normalize, QStringLiteral("off")}, quietIn.lufs},
        {quiet, {normalize, QStringLiteral("track")}, -18.0},                       // analysed
        {quiet, {normalize, QStringLiteral("track"), QStringLiteral("--target"), QStringLiteral("-23")}, -23.0},
        {tagged, {normalize, QStringLiteral("off")}, loudIn.lufs},
        {tagged, {normalize, QStringLiteral("track")}, -18.0},                      // from its tags
        {tagged, {normalize, QStringLiteral("album")}, -22.0},
        {tagged, {normalize, QStringLiteral("track"), QStringLiteral("--preamp"), QStringLiteral("-2")}, -20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QFileInfo(c.file).fileName() + u' ' + c.options.join(u' ')).toStdString());
        EXPECT_NEAR(playAndMeasure(dir, c.options, {c.file}).lufs, c.expected, 0.2);
    }
}

TEST(LoudnessPlayback, AGainThatWouldClipIsLimitedByThePeak) {
    if (!have("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is needed";
    QTemporaryDir dir;
    // A quiet tone with a 2 ms loud click each second: far below the target, yet its peak
    // leaves little room.
    const QString spiky = dir.filePath(QStringLiteral("spiky.flac"));
    // A 1 kHz burst at 0.75 during the first 2 ms of every second, plus a constant 0.01 sine at
    // 440 Hz. The backslashes escape the commas for the ffmpeg graph parser.
    const QString channel = QStringLiteral("0.75*sin(2*PI*1000*t)*lt(mod(t\\,1)\\,0.002)+0.01*sin(2*PI*440*t)");
    // The same expression is used for both channels.
    generate(spiky, QStringLiteral("aevalsrc='%1|%1':s=44100:d=6").arg(channel));
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    const QString meta = dir.filePath(QStringLiteral("meta.txt"));
    auto playPeak = [&](const QStringList& extra) {
        QFile::remove(wav);
        const ToolRun r = kvxplay(QStringList{QStringLiteral("--output"), QStringLiteral("wav:") + wav,
                                          QStringLiteral("--normalize"), QStringLiteral("track")} +
                              extra + QStringList{spiky});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return measureOutput(wav, meta);
    };
    const Loudness in = analyzeWithFfmpeg(spiky, meta);
    ASSERT_GT(in.truePeakDb, -6.0);
    ASSERT_LT(in.lufs, -22.0);
    const Loudness limited = playPeak({});
    // The gain stops where the true peak reaches full scale (the 16-bit output rounds).
    EXPECT_NEAR(limited.truePeakDb, 0.0, 0.2);
    // The applied gain equals minus the input's true peak, e.g. an input at -30 LUFS peaking at
    // -2.5 dBTP comes out at -27.5 LUFS.
    EXPECT_NEAR(limited.lufs, in.lufs - in.truePeakDb, 0.2);
    // Below the -18 default target by more than the tolerance.
    EXPECT_LT(limited.lufs, -18.5); // short of the target: the peak decided
    auto fullScale = [&] {
        const auto pcm = korvex::test::readWav(wav.toStdString());
        // Counts the left samples within 1e-4 of full scale.
        return std::count_if(pcm.left.begin(), pcm.left.end(), [](float v) { return std::abs(v) > 0.9999f; });
    };
    EXPECT_LT(fullScale(), 3);
    // Allowed to clip, the same gain flattens the clicks at full scale.
    playPeak({QStringLiteral("--allow-clipping")});
    // Each 2 ms click is about 88 samples at 44.1 kHz, and six seconds hold six clicks, so
    // flattened clicks easily exceed 100 samples.
    EXPECT_GT(fullScale(), 100);
}

} // namespace
