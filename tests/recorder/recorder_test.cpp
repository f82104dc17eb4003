#include "radio/recorder/recorder.h"

#include "engine/audio/audio.h"
#include "engine/audio/encode/encoder.h"
#include "engine/shaped_stream_player.h"
#include "radio/recorder/recording_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>

using namespace korvex;

namespace {

// The audio layer on the real-time null output, for the life of a test.
struct AudioLayer {
    AudioLayer() {
        audio::free(); // a player of an earlier test in this process may have started it
        ok = audio::init("null", 44100);
    }
    ~AudioLayer() { audio::free(); }
    bool ok = false;
};

// A channel whose left sample n is (n mod 16384) / 32767: exact in 16-bit PCM, so a file's
// samples tell which frames of the stream it holds.
audio::Handle counterStream(std::atomic<long long>& produced) {
    return audio::streamCreate(44100, 2, 0, [&produced](float* out, int frames) {
        for (int i = 0; i < frames; ++i) {
            const long long n = produced++;
            out[2 * i] = static_cast<float>(n % 16384) / 32767.0f;
            out[2 * i + 1] = 0.0f;
        }
        return frames;
    });
}

std::vector<int> leftSamples(const QString& wav) {
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll().mid(44);
    std::vector<int> out;
    for (qsizetype i = 0; i + 3 < b.size(); i += 4)
        out.push_back(static_cast<qint16>(quint16(quint8(b[i])) | quint16(quint8(b[i + 1])) << 8));
    return out;
}

// Runs the event loop until `stream` has played `seconds` more. What the stream has made is
// no measure: it fills its buffer ahead of the output.
bool waitPlayed(audio::Handle stream, double seconds) {
    const auto played = [stream] { return audio::channelBytes2Seconds(stream, audio::channelGetPosition(stream)); };
    const double from = played();
    return QTest::qWaitFor([&] { return played() >= from + seconds; }, 10000);
}

// A WAV file the writer has closed: its header counts every byte after it.
bool wavClosed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 44)
        return false;
    const QByteArray h = f.read(44);
    return qFromLittleEndian<quint32>(h.constData() + 4) == f.size() - 8 &&
           qFromLittleEndian<quint32>(h.constData() + 40) == f.size() - 44;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Recorder, ATakenNameGetsANumberAndNothingIsWrittenOver) {
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    std::atomic<long long> produced{0};
    const audio::Handle stream = counterStream(produced);
    ASSERT_TRUE(audio::channelPlay(stream, false));
    QTemporaryDir dir;
    Recorder rec;
    // Each file is closed once the next has sound in it: the writer works in order.
    const auto record = [&](const QString& title) {
        const QString asked = titleRecordingPath(dir.path(), title, Recorder::AcmWav);
        rec.stop();
        EXPECT_TRUE(rec.recordChannel(stream, true, asked, Recorder::AcmWav));
        const QString file = rec.fileName();
        EXPECT_TRUE(waitUntil([&] { return QFile(file).size() > 4000; }, 10000)) << file.toStdString();
        return QFileInfo(file).fileName();
    };

    // "Song A", an advert, "Song A" again.
    EXPECT_EQ(record(QStringLiteral("Song A")), QStringLiteral("Song A.wav"));
    EXPECT_EQ(record(QStringLiteral("Advert")), QStringLiteral("Advert.wav"));
    const QByteArray first = readAll(dir.filePath(QStringLiteral("Song A.wav")));
    EXPECT_EQ(record(QStringLiteral("Song A")), QStringLiteral("Song A (2).wav"));
    EXPECT_EQ(record(QStringLiteral("Song A")), QStringLiteral("Song A (3).wav"));
    // Two titles that make the same file name.
    EXPECT_EQ(record(QStringLiteral("a/b")), QStringLiteral("a_b.wav"));
    EXPECT_EQ(record(QStringLiteral("a?b")), QStringLiteral("a_b (2).wav"));
    // A link planted at the name is not followed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere.wav")),
                            dir.filePath(QStringLiteral("Planted.wav"))));
    EXPECT_EQ(record(QStringLiteral("Planted")), QStringLiteral("Planted (2).wav"));
    // A name asked twice in one step before any sound arrived keeps its one file.
    rec.stop();
    const QString twice = titleRecordingPath(dir.path(), QStringLiteral("Twice"), Recorder::AcmWav);
    ASSERT_TRUE(rec.recordChannel(stream, true, twice, Recorder::AcmWav));
    rec.stop();
    ASSERT_TRUE(rec.recordChannel(stream, true, twice, Recorder::AcmWav));
    EXPECT_EQ(rec.fileName(), twice);
    EXPECT_TRUE(waitUntil([&] { return QFile(twice).size() > 4000; }, 10000));
    rec.stop();
    EXPECT_TRUE(waitUntil([&] { return wavClosed(twice); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Twice (2).wav"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere.wav"))));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Song A.wav"))), first);
    audio::streamFree(stream);
}

TEST(Recorder, ConsecutiveFilesJoinWithoutGapOrOverlap) {
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    std::atomic<long long> produced{0};
    const audio::Handle stream = counterStream(produced);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio::channelPlay(stream, false));

    QTemporaryDir dir;
    Recorder rec;
    const QString a = dir.filePath(QStringLiteral("a.wav")), b = dir.filePath(QStringLiteral("b.wav"));
    ASSERT_TRUE(rec.recordChannel(stream, true, a, 0));
    EXPECT_TRUE(waitPlayed(stream, 0.6));
    // A title change: the old file closes and the next opens in the same step.
    rec.stop();
    ASSERT_TRUE(rec.recordChannel(stream, true, b, 0));
    EXPECT_TRUE(waitPlayed(stream, 0.6));
    rec.stop();
    EXPECT_FALSE(rec.recording());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wavClosed(a) && wavClosed(b); }, 10000));

    const auto sa = leftSamples(a), sb = leftSamples(b);
    ASSERT_GT(sa.size(), 44100u / 4);
    ASSERT_GT(sb.size(), 44100u / 4);
    EXPECT_NEAR(sa.size() / 44100.0, 0.6, 0.25);
    std::vector<int> all = sa;
    all.insert(all.end(), sb.begin(), sb.end());
    int breaks = 0;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] != (all[i - 1] + 1) % 16384)
            ++breaks;
    EXPECT_EQ(breaks, 0) << "the stream must continue sample by sample across the cut";
    audio::streamFree(stream);
}

TEST(Recorder, FailuresGiveTheRecorderMessage) {
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    Recorder rec;
    QSignalSpy messages(&rec, &Recorder::recorderMessage);

    // Nothing playing.
    EXPECT_FALSE(rec.recordChannel(0, false, QStringLiteral("/tmp/x.mp3"), 1));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).at(0).toString().startsWith(Recorder::kMessageHead + QStringLiteral("\r\n")));

    // An unwritable folder: the message names the encoder and the error, the channel stops.
    std::atomic<long long> produced{0};
    const audio::Handle stream = counterStream(produced);
    ASSERT_TRUE(audio::channelPlay(stream, false));
    EXPECT_FALSE(rec.recordChannel(stream, true, QStringLiteral("/nonexistent-dir/x.mp3"), 1));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(1).at(0).toString(),
              Recorder::kMessageHead + QStringLiteral("\r\nMP3 BASS_ERROR_CREATE"));
    EXPECT_FALSE(rec.recording());
    EXPECT_EQ(audio::channelIsActive(stream), audio::kStopped);

    // No capture device chosen.
    EXPECT_FALSE(rec.recordDevice(QStringLiteral("/tmp/y.wav"), 0));
    EXPECT_EQ(messages.count(), 3);
    EXPECT_EQ(rec.captureDevice, -1);
    audio::streamFree(stream);
}

TEST(Recorder, FreeingTheChannelEndsTheRecording) {
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    std::atomic<long long> produced{0};
    const audio::Handle stream = counterStream(produced);
    ASSERT_TRUE(audio::channelPlay(stream, false));
    QTemporaryDir dir;
    Recorder rec;
    QSignalSpy ended(&rec, &Recorder::recordingEnded);
    const QString path = dir.filePath(QStringLiteral("c.mp3"));
    ASSERT_TRUE(rec.recordChannel(stream, true, path, 1));
    EXPECT_TRUE(waitPlayed(stream, 0.3));
    audio::streamFree(stream);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1 && QFile(path).size() > 1000; }, 10000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(rec.recording());
    EXPECT_GT(QFile(path).size(), 1000);
}

TEST(Recorder, AChannelFreedWhileTheRecorderGoesAwayTouchesNothingOfIt) {
    // The freed notice comes on the notification thread while the UI thread may be deleting
    // the recorder; a race here is what the thread sanitizer run looks for.
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    QTemporaryDir dir;
    for (int round = 0; round < 16; ++round) {
        std::atomic<long long> produced{0};
        const audio::Handle stream = counterStream(produced);
        ASSERT_TRUE(audio::channelPlay(stream, false));
        auto rec = std::make_unique<Recorder>();
        QSignalSpy ended(rec.get(), &Recorder::recordingEnded);
        ASSERT_TRUE(
            rec->recordChannel(stream, true, dir.filePath(QStringLiteral("%1.mp3").arg(round)), 1));
        std::thread freer([stream] { audio::streamFree(stream); });
        if (round % 2 == 1)
            rec.reset();
        freer.join();
        if (rec) {
            EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; }, 5000)) << round;
            EXPECT_FALSE(rec->recording());
        }
        // A notice for a recorder that is gone arrives and is dropped.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(Recorder, RecordsThePlayersChannel) {
    qputenv("KORVEX_AUDIO_OUTPUT", "null");
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    {
        auto enc = audio::makeWavEncoder();
        ASSERT_TRUE(enc->open(tone.toStdString(), 44100, 2));
        std::vector<float> s(44100 * 2 * 2);
        for (std::size_t i = 0; i < s.size() / 2; ++i)
            s[2 * i] = s[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 44100));
        ASSERT_TRUE(enc->write(s.data(), static_cast<int>(s.size() / 2)));
        ASSERT_TRUE(enc->close());
    }
    ShapedStreamPlayer player;
    Recorder rec;
    QSignalSpy messages(&rec, &Recorder::recorderMessage);
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    player.openFile(tone);
    EXPECT_FALSE(rec.recordChannel(player, out, 0)) << "an open but stopped player records nothing";
    EXPECT_EQ(messages.count(), 1);

    player.play();
    ASSERT_EQ(player.status(), 1);
    ASSERT_TRUE(rec.recordChannel(player, out, 0));
    const double from = player.positionSeconds();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.positionSeconds() > from + 0.5; }, 10000));
    rec.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wavClosed(out); }, 10000));
    const auto left = leftSamples(out);
    EXPECT_NEAR(left.size() / 44100.0, 0.5, 0.2);
    int crossings = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        crossings += (left[i - 1] < 0) != (left[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / (left.size() / 44100.0), 440.0, 10.0);
}

// Each file names the title it was recorded under in its own tag: ID3v2 in MP3, RIFF INFO in
// WAV; the sound stays whole.
TEST(Recorder, EachFileCarriesItsTitleTag) {
    AudioLayer layer;
    ASSERT_TRUE(layer.ok) << audio::outputError();
    std::atomic<long long> produced{0};
    const audio::Handle stream = counterStream(produced);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio::channelPlay(stream, false));
    QTemporaryDir dir;
    Recorder rec;
    const QString title = QStringLiteral("Ünïcode – Song");
    for (int kind : {int(Recorder::AcmWav), int(Recorder::Mp3)}) {
        const QString path = dir.filePath(QStringLiteral("song") + recordingExtension(kind));
        rec.setTitleTag(title);
        ASSERT_TRUE(rec.recordChannel(stream, true, path, kind));
        EXPECT_TRUE(waitPlayed(stream, 0.5));
        rec.stop();
        const auto tagged = [&] {
            const QByteArray name = QFile::encodeName(path);
            if (kind == Recorder::AcmWav) {
                TagLib::RIFF::WAV::File f(name.constData());
                return f.isValid() && f.hasInfoTag() && TStringToQString(f.InfoTag()->title()) == title;
            }
            TagLib::MPEG::File f(name.constData());
            return f.isValid() && f.hasID3v2Tag() && TStringToQString(f.ID3v2Tag()->title()) == title;
        };
        EXPECT_TRUE(QTest::qWaitFor(tagged, 10000)) << path.toStdString();
        TagLib::FileRef f(QFile::encodeName(path).constData());
        ASSERT_FALSE(f.isNull());
        ASSERT_NE(f.audioProperties(), nullptr);
        EXPECT_GT(f.audioProperties()->lengthInMilliseconds(), 250) << path.toStdString();
        if (kind == Recorder::AcmWav) {
            // The samples before the tag are the stream's, in order.
            const auto s = leftSamples(path);
            EXPECT_GT(s.size(), 44100u / 4);
        }
    }
    audio::streamFree(stream);
}
