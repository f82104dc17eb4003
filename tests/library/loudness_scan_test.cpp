// The library's loudness analysis: what it measures, what it skips, how its list file keeps
// results by path, size and time, and how playback gets a file's gain.
#include "library/loudness_scan.h"
#include "engine/audio/loudness_meter.h"
#include "library/replay_gain_tags.h"
#include "library/replay_gain_writer.h"
#include "library/tag_document.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

using namespace korvex;

namespace {

// Runs ffmpeg with a lavfi sine source: 440 Hz, 44.1 kHz, 2 s, scaled by amplitude and made
// stereo, with each metadata item passed as -metadata. -y lets the same path be written again,
// which the changed-file step needs. Returns true only if ffmpeg ends within 60 s with exit code
// 0.
bool makeFile(const QString& path, double amplitude, const QStringList& metadata = {}) {
    // The parent folder is created first, so A/ and B/ need not exist beforehand.
    QDir().mkpath(QFileInfo(path).path());
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=f=440:r=44100:d=2,volume=%1,aformat=channel_layouts=stereo").arg(amplitude)};
    for (const QString& m : metadata)
        args << QStringLiteral("-metadata") << m;
    args << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// The spy is attached before start, and the function returns whether finished arrived within 60 s.
bool runToEnd(LoudnessScan& scan, const QStringList& files) {
    QSignalSpy done(&scan, &LoudnessScan::finished);
    scan.start(files);
    return done.wait(60000);
}

// Five files: two in album One, one in album Two in the same folder, one already carrying a
// track-gain tag, and 3000 bytes of 'x' named .mp3. The tagged file is skipped, so done is 5,
// measured is 3 and failed is 1. A store entry is kept for each of the three measured files and
// for nothing else.
TEST(LoudnessScan, MeasuresUntaggedFilesByAlbumAndMeasuresOnlyWhatChanged) {
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("A/1.flac"));
    const QString a2 = dir.filePath(QStringLiteral("A/2.flac"));
    const QString other = dir.filePath(QStringLiteral("A/other.flac"));  // same folder, other album
    const QString tagged = dir.filePath(QStringLiteral("B/tagged.flac"));
    const QString broken = dir.filePath(QStringLiteral("B/broken.mp3"));
    const QString album = QStringLiteral("album=One");
    ASSERT_TRUE(makeFile(a1, 0.5, {album}));
    ASSERT_TRUE(makeFile(a2, 0.05, {album}));
    ASSERT_TRUE(makeFile(other, 0.2, {QStringLiteral("album=Two")}));
    ASSERT_TRUE(makeFile(tagged, 0.3, {QStringLiteral("REPLAYGAIN_TRACK_GAIN=-1.00 dB")}));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(3000, 'x'));
    b.close();
    const QStringList files{a1, a2, other, tagged, broken};
    const QString listFile = dir.filePath(QStringLiteral("loudness.list"));

    {
        LoudnessScan scan(listFile);
        ASSERT_TRUE(runToEnd(scan, files));
        const LoudnessProgress p = scan.progress();
        EXPECT_EQ(p.done, 5);
        EXPECT_EQ(p.measured, 3);
        EXPECT_EQ(p.failed, 1);
        EXPECT_FALSE(p.running);
        EXPECT_EQ(scan.store().size(), 3);  // nothing for the tagged or the broken file
    }
    // What was saved: each file's own loudness, and the album's over both of its files.
    LoudnessStore store;
    store.load(listFile);
    // The meter's album result gathers the files measured before it is asked, so after a1 and a2
    // it stands for album One.
    audio::LoudnessMeter meter;
    const auto m1 = meter.measure(QFile::encodeName(a1).toStdString());
    const auto m2 = meter.measure(QFile::encodeName(a2).toStdString());
    const auto e1 = store.current(a1), e2 = store.current(a2), eo = store.current(other);
    ASSERT_TRUE(e1 && e2 && eo);
    EXPECT_NEAR(e1->trackLufs, m1.integratedLufs, 1e-3);
    EXPECT_NEAR(e2->trackLufs, m2.integratedLufs, 1e-3);
    EXPECT_NEAR(e1->albumLufs, meter.album().integratedLufs, 1e-3);
    EXPECT_EQ(e1->albumLufs, e2->albumLufs);
    // The album peak is the larger true peak of the album's two files.
    EXPECT_NEAR(e1->albumPeak, std::max(m1.truePeak, m2.truePeak), 1e-6);
    // The only file in album Two, so its album loudness equals its track loudness.
    EXPECT_NEAR(eo->albumLufs, eo->trackLufs, 1e-3);  // an album of its own

    // Playback's view: tags win; the store's measurement serves a file without them.
    EXPECT_DOUBLE_EQ(gainForFile(tagged, &store).trackGainDb, -1.0);
    // Gain is -18 minus the integrated loudness; a track at -12 LUFS gets -6 dB.
    EXPECT_NEAR(gainForFile(a1, &store).trackGainDb, -18.0 - m1.integratedLufs, 1e-3);
    EXPECT_NEAR(gainForFile(a2, &store).albumGainDb, -18.0 - e1->albumLufs, 1e-3);

    // A second run measures nothing; a changed file is measured again, with its album.
    ASSERT_TRUE(makeFile(a2, 0.1, {album}));
    {
        // The modification time is set 5 s ahead so that it differs from the stored one even when
        // the rewrite lands in the same second.
        QFile f(a2);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    // A stored entry counts as current only while the file's size and time still match.
    EXPECT_FALSE(store.current(a2));
    LoudnessScan again(listFile);
    ASSERT_TRUE(runToEnd(again, files));
    // Two files are measured: a2, and a1 because it shares a2's album.
    EXPECT_EQ(again.progress().measured, 2);
    ASSERT_TRUE(again.store().current(a2));
    // Doubling the amplitude from 0.05 to 0.1 raises loudness by 20·log10(2), about 6.02 dB.
    EXPECT_NEAR(again.store().current(a2)->trackLufs, m2.integratedLufs + 20 * std::log10(2.0), 0.05);
    LoudnessScan third(listFile);
    ASSERT_TRUE(runToEnd(third, files));
    EXPECT_EQ(third.progress().measured, 0);
}

// With an empty store, the files passed in are measured now as one album. The file that cannot be
// decoded is listed as failed, and tags already on a written file, such as its title, are kept.
TEST(LoudnessScan, WritingTagsUsesTheMeasurementsOrMeasuresAndKeepsOtherFields) {
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("A/1.mp3"));
    const QString a2 = dir.filePath(QStringLiteral("A/2.ogg"));
    const QString broken = dir.filePath(QStringLiteral("A/3.flac"));
    ASSERT_TRUE(makeFile(a1, 0.4, {QStringLiteral("album=One"), QStringLiteral("title=Kept")}));
    ASSERT_TRUE(makeFile(a2, 0.04, {QStringLiteral("album=One")}));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(5000, 'y'));
    b.close();

    // Nothing measured yet: the selection is measured now, as one album.
    const LoudnessStore empty;
    const ReplayGainWriteResult r = writeReplayGainTags({a1, a2, broken}, empty);
    EXPECT_EQ(r.written, (QStringList{a1, a2}));
    EXPECT_EQ(r.failed, QStringList{broken});
    audio::LoudnessMeter meter;
    const auto m1 = meter.measure(QFile::encodeName(a1).toStdString());
    const auto m2 = meter.measure(QFile::encodeName(a2).toStdString());
    const audio::GainInfo g1 = readReplayGain(a1), g2 = readReplayGain(a2);
    EXPECT_NEAR(g1.trackGainDb, -18.0 - m1.integratedLufs, 0.01);
    EXPECT_NEAR(g2.trackGainDb, -18.0 - m2.integratedLufs, 0.01);
    EXPECT_NEAR(g1.albumGainDb, -18.0 - meter.album().integratedLufs, 0.01);
    // Both files get the same album gain.
    EXPECT_NEAR(g2.albumGainDb, g1.albumGainDb, 1e-9);
    EXPECT_NEAR(g1.trackPeak, m1.truePeak, 1e-5);
    EXPECT_EQ(loadTagDocument(a1).fields.title, QStringLiteral("Kept"));

    // Current measurements are used as they are, without decoding again.
    LoudnessStore store;
    LoudnessEntry e;
    // Size and time taken from the file itself make the entry current for a1.
    ASSERT_TRUE(LoudnessStore::stat(a1, e.size, e.mtimeMs));
    e.trackLufs = -30.0;
    e.trackPeak = 0.25;
    e.albumLufs = -20.0;
    e.albumPeak = 0.5;
    store.set(a1, e);
    ASSERT_EQ(writeReplayGainTags({a1}, store).written, QStringList{a1});
    // -18 - (-30) = 12 dB, which the file's own audio would not give, so the stored value was
    // used.
    EXPECT_NEAR(readReplayGain(a1).trackGainDb, 12.0, 0.005);
    EXPECT_NEAR(readReplayGain(a1).albumPeak, 0.5, 1e-6);
}

// Builds a line from an entry and parses it back. A path containing '|' comes back whole, and with
// the album fields unset hasAlbum is false. Lines that must fail to parse: an empty line, one with
// too few fields, a non-numeric first field, an empty third field and an empty path.
TEST(LoudnessScan, ListLinesRoundTripAndBadLinesAreDropped) {
    LoudnessEntry e;
    e.size = 1234;
    e.mtimeMs = 1700000000123;
    e.trackLufs = -20.125;
    e.trackPeak = 0.5;
    const QString path = QStringLiteral("/music/a|b/song.flac");
    QString back;
    LoudnessEntry parsed;
    ASSERT_TRUE(LoudnessStore::parse(LoudnessStore::line(path, e), back, parsed));
    EXPECT_EQ(back, path);
    EXPECT_EQ(parsed.size, e.size);
    EXPECT_EQ(parsed.mtimeMs, e.mtimeMs);
    EXPECT_DOUBLE_EQ(parsed.trackLufs, e.trackLufs);
    EXPECT_FALSE(parsed.hasAlbum());
    for (const char* bad : {"", "1|2|3", "x|2|-20|0.5|||/a.flac", "1|2||0.5|||/a.flac", "1|2|-20|0.5|||"})
        EXPECT_FALSE(LoudnessStore::parse(QString::fromLatin1(bad), back, parsed)) << bad;
}

} // namespace
