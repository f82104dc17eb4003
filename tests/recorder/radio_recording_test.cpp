// Recording a radio station whose titles change: one file per title, each as long as its
// title lasted, whatever the title says.
#include "radio/recorder/recorder.h"
#include "radio/recorder/recording_names.h"

#include "engine/audio/audio.h"
#include "radio_title_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvex;

namespace {

QString streamTitle(const std::string& meta) {
    const QString text = QString::fromStdString(meta);
    const int from = text.indexOf(QLatin1String("StreamTitle='"));
    if (from < 0)
        return {};
    const int start = from + 13;
    const int end = text.indexOf(QLatin1String("';"), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

double seconds(const QString& path) {
    if (path.endsWith(QLatin1String(".wav"))) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray h = f.read(44);
        const quint32 riff = qFromLittleEndian<quint32>(h.constData() + 4);
        const quint32 data = qFromLittleEndian<quint32>(h.constData() + 40);
        EXPECT_EQ(riff, data + 36) << path.toStdString();
        EXPECT_EQ(qint64(data) + 44, f.size()) << path.toStdString();
        return data / (44100.0 * 4);
    }
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format=duration"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), path});
    p.waitForFinished(20000);
    return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble() : -1;
}

void recordStation(int kind) {
    const double each = 1.5;
    const QString longTitle(300, u'y');
    const std::vector<test::RadioTitleServer::Title> titles = {
        {"Opening", 3.0}, {"../../x", each}, {"a/b?c", each}, {longTitle.toStdString(), each},
        {"", each}, {"Closing", 30}};
    test::RadioTitleServer server(titles);

    audio::free(); // a player of an earlier test in this process may have started it
    ASSERT_TRUE(audio::init("null", 44100)) << audio::outputError();
    // Titles arrive as the stream is read, ahead of what is heard by the buffered time;
    // that offset is steady once playback runs, so the files match the titles' lengths.
    // The opening title outlasts the pre-buffering.
    audio::setConfig(audio::Config::NetBuffer, 2000);
    audio::setConfig(audio::Config::NetPrebuf, 50);
    const audio::Handle stream = audio::streamCreateUrl(server.url(), 0);
    ASSERT_NE(stream, 0u) << audio::errorText(audio::lastError());

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("rec"));
    QDir().mkpath(folder);
    Recorder rec;
    int failures = 0;
    QObject::connect(&rec, &Recorder::recorderMessage, [&] { ++failures; });
    // The title-change handler: close the file of the old title, open one for the new title.
    const auto played = [&] { return audio::channelBytes2Seconds(stream, audio::channelGetPosition(stream)); };
    double closingFrom = -1;  // where the last title's file began, in seconds played
    QObject context;
    audio::channelSetSync(stream, audio::SyncType::Meta, [&](audio::Handle, audio::Handle ch, std::uint32_t) {
        const auto meta = audio::channelGetTags(ch, audio::TagType::Meta);
        const QString title = streamTitle(meta.value_or(std::string()));
        QMetaObject::invokeMethod(
            &context,
            [&, title] {
                rec.stop();
                rec.recordChannel(stream, true, titleRecordingPath(folder, title, kind), kind);
                if (title == QLatin1String("Closing"))
                    closingFrom = played();
            },
            Qt::QueuedConnection);
    });
    ASSERT_TRUE(audio::channelPlay(stream, false));

    // Every title plays out, and the last one's file gets a second of sound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closingFrom >= 0 && played() > closingFrom + 1.0; }, 40000));
    rec.stop();
    QCoreApplication::processEvents();
    audio::streamFree(stream);
    audio::free();

    EXPECT_EQ(failures, 0);
    const QString ext = recordingExtension(kind);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The opening title may come before the handler is listening; every other title has a file.
    EXPECT_GE(files.size(), 5) << files.join(u',').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0) << "nothing lands outside the folder";
    // The titles that lasted their whole time, in the order they played.
    const QString middle[] = {safeFileName(QStringLiteral("../../x")), safeFileName(QStringLiteral("a/b?c")),
                              safeFileName(longTitle), safeFileName(QString())};
    for (const QString& name : middle) {
        const QString path = folder + u'/' + name + ext;
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_NEAR(seconds(path), each, 0.5) << path.toStdString();
    }
    EXPECT_GT(seconds(folder + QStringLiteral("/Closing") + ext), 0.5);
}

// The loudest of `tones` in each 20 ms of a 16-bit stereo WAV file at 44 100 Hz (index into
// `tones`), by the Goertzel filter on the left channel.
std::vector<int> tonesOf(const QString& path, const std::vector<double>& tones) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll().mid(44);
    const auto* pcm = reinterpret_cast<const qint16*>(data.constData());
    const qsizetype frames = data.size() / 4;
    constexpr int kWindow = 882;
    std::vector<int> out;
    for (qsizetype at = 0; at + kWindow <= frames; at += kWindow) {
        int best = -1;
        double bestPower = 0;
        for (std::size_t t = 0; t < tones.size(); ++t) {
            const double coeff = 2 * std::cos(2 * M_PI * tones[t] / 44100.0);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < kWindow; ++i) {
                const double s0 = pcm[(at + i) * 2] / 32768.0 + coeff * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
            if (power > bestPower) {
                bestPower = power;
                best = static_cast<int>(t);
            }
        }
        out.push_back(best);
    }
    return out;
}

} // namespace

// The station's titles reach the window ahead of their sound by the whole buffer (two
// seconds here); the split waits until the title is heard, and each file begins and ends
// with its own title's sound.
TEST(RadioRecording, EachFileHoldsTheSoundOfItsTitle) {
    const std::vector<double> tones = {440, 660, 880, 550, 990};
    test::RadioTitleServer server({{"Opening", 3.0, tones[0]},
                                   {"Second", 1.5, tones[1]},
                                   {"Third", 1.5, tones[2]},
                                   {"Fourth", 1.5, tones[3]},
                                   {"Closing", 30, tones[4]}});
    audio::free();
    ASSERT_TRUE(audio::init("null", 44100)) << audio::outputError();
    audio::setConfig(audio::Config::NetBuffer, 2000);
    audio::setConfig(audio::Config::NetPrebuf, 75);
    const audio::Handle stream = audio::streamCreateUrl(server.url(), 0);
    ASSERT_NE(stream, 0u) << audio::errorText(audio::lastError());

    QTemporaryDir dir;
    Recorder rec;
    QObject context;
    QStringList heard;
    audio::channelSetSync(stream, audio::SyncType::Meta, [&](audio::Handle, audio::Handle ch, std::uint32_t) {
        const QString title = streamTitle(audio::channelGetTags(ch, audio::TagType::Meta).value_or(std::string()));
        QMetaObject::invokeMethod(&context, [&, title] {
            heard.append(title);
            rec.stopAtTitle();
            rec.recordChannel(stream, true, titleRecordingPath(dir.path(), title, 0), 0);
        }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(audio::channelPlay(stream, false));
    const auto played = [&] { return audio::channelBytes2Seconds(stream, audio::channelGetPosition(stream)); };
    double closingAt = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        if (closingAt < 0 && heard.contains(QLatin1String("Closing")))
            closingAt = played();
        return closingAt >= 0 && played() > closingAt + 1.0;
    }, 40000));
    rec.stop();
    QCoreApplication::processEvents();
    audio::streamFree(stream);
    audio::free();

    const char* names[] = {"Second", "Third", "Fourth"};
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QLatin1String(names[i]) + QStringLiteral(".wav"));
        const std::vector<int> got = tonesOf(path, tones);
        ASSERT_GT(got.size(), 50u) << path.toStdString();
        const int own = i + 1;
        const auto lead = std::find(got.begin(), got.end(), own) - got.begin();
        const auto trail = std::find(got.rbegin(), got.rend(), own) - got.rbegin();
        // 20 ms windows: within 250 ms of the title's first and last sound.
        EXPECT_LE(lead, 12) << names[i] << " starts with another title's sound";
        EXPECT_LE(trail, 12) << names[i] << " ends with the next title's sound";
        EXPECT_GE(std::count(got.begin(), got.end(), own), 60) << names[i];
    }
}

TEST(RadioRecording, OneWavFilePerTitle) {
    recordStation(0);
}

TEST(RadioRecording, OneMp3FilePerTitle) {
    recordStation(1);
}
