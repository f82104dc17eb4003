/*
 * Provides the helpers the player tests share. writeTone writes a stereo sine WAV through the
 * engine's WAV encoder. readWav walks the RIFF chunks of a file back into float channels.
 * toneLevel measures how strongly one frequency is present with a Goertzel filter. PlayerWindow
 * stops the audio library and picks the output setting before it builds the real main window, then
 * installs the player from hooks on the window's start sequence; its destructor drops the window
 * before stopping audio again.
 */
#include "player_fixture.h"

#include "engine/audio/encode/encoder.h"
#include "engine/stream_player.h"
#include "playlists/hand_in.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <vector>

namespace korvex::test {

void writeTone(const QString& path, double hz, double seconds, double amplitude, int rate) {
    // The frame count is truncated, so 3.0 s at 44100 Hz gives 132300 frames, and the buffer holds
    // twice that as interleaved left/right pairs.
    const int frames = static_cast<int>(seconds * rate);
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[2 * static_cast<std::size_t>(i)] = samples[2 * static_cast<std::size_t>(i) + 1] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    const auto wav = audio::makeWavEncoder();
    // A failed open writes nothing, but close is still called on the encoder.
    if (wav->open(QFile::encodeName(path).toStdString(), rate, 2))
        wav->write(samples.data(), frames);
    wav->close();
}

WavData readWav(const QString& path) {
    WavData w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray all = f.readAll();
    // Offset 12 skips the RIFF header; from there each chunk is a 4-byte id, a 4-byte
    // little-endian size, then its body.
    int pos = 12;
    // If no "fmt " chunk comes before "data", samples are read as 16-bit PCM.
    int bits = 16, format = 1;
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, all.constData() + pos + 4, 4);
        const int body = pos + 8;
        // The fmt body holds the format tag at offset 0, channels at 2, sample rate at 4 and bits
        // per sample at 14.
        if (id == "fmt ") {
            std::uint16_t v16 = 0;
            std::uint32_t v32 = 0;
            std::memcpy(&v16, all.constData() + body, 2);
            format = v16;
            std::memcpy(&v16, all.constData() + body + 2, 2);
            w.channels = v16;
            std::memcpy(&v32, all.constData() + body + 4, 4);
            w.rate = static_cast<int>(v32);
            std::memcpy(&v16, all.constData() + body + 14, 2);
            bits = v16;
        } else if (id == "data") {
            // A size of 0xFFFFFFFF means "to the end of the file"; any other size is clamped to
            // the bytes actually present.
            const qsizetype avail = std::min<qsizetype>(size == 0xFFFFFFFFu ? all.size() - body : size, all.size() - body);
            const int bytes = bits / 8;
            // When no channel count was read, one channel is assumed, so the frame step is never
            // zero.
            const int frame = bytes * std::max(1, w.channels);
            for (qsizetype i = 0; i + frame <= avail; i += frame) {
                const char* p = all.constData() + body + i;
                const auto sample = [&](int channel) {
                    const char* q = p + channel * bytes;
                    // Only 32-bit format 3 is read as float; everything else is read as signed
                    // 16-bit, so -32768 maps to -1.0.
                    if (format == 3 && bits == 32) {
                        float v;
                        std::memcpy(&v, q, 4);
                        return v;
                    }
                    std::int16_t v;
                    std::memcpy(&v, q, 2);
                    return v / 32768.0f;
                };
                w.left.push_back(sample(0));
                if (w.channels > 1)
                    w.right.push_back(sample(1));
            }
            // Only the first data chunk is read.
            break;
        }
        // Chunk bodies are padded to an even length, so a size of 5 puts the next chunk 6 bytes
        // after the body starts.
        pos = body + static_cast<int>(size) + static_cast<int>(size & 1);
    }
    return w;
}

double toneLevel(const std::vector<float>& s, int rate, size_t start, size_t count, double hz) {
    if (start >= s.size() || rate <= 0)
        return 0.0;
    count = std::min(count, s.size() - start);
    // This is the Goertzel coefficient; a and b carry the last two filter states through the loop.
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double a = 0, b = 0;
    for (size_t i = 0; i < count; ++i) {
        const double c = s[start + i] + k * a - b;
        b = a;
        a = c;
    }
    const double power = a * a + b * b - k * a * b;
    // Power is the squared bin magnitude, about (A·count/2)² for a sine of amplitude A at hz, so
    // the result comes back near A; for example, a 0.5 tone reads about 0.5. A zero count returns
    // 0.
    return count ? 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(count) : 0.0;
}

// The audio library is stopped before outputSetting changes, so the window is built with the
// output this test chose.
PlayerWindow::PlayerWindow(const QString& output) {
    AudioLibrary::stop();
    qunsetenv("KORVEX_AUDIO_OUTPUT");
    AudioLibrary::outputSetting = output;
    window = std::make_unique<MainWindow>(QStringList{});
    window->setModeStarter([](const QString&) {});
    // The StatusTimer and CrossfadeReady hooks dereference player, which only this Player hook
    // assigns.
    window->sequence().attach(StartStep::Player, [this] {
        player = installPlayer(window->playerFrame(), window->settings());
        // As the shell wires it: hand-off codes command the core.
        PlayerCore* core = player->core;
        // The hooks hold the core's raw pointer, so they are only usable while the player's core
        // lives.
        window->setPlaybackHooks(
            {[core] { core->togglePlayPause(); }, [core] { core->next(); }, [core] { core->stop(); }});
    });
    window->sequence().attach(StartStep::StatusTimer, [this] { player->startStatusTimer(); });
    window->sequence().attach(StartStep::CrossfadeReady, [this] { player->setCrossfadeReady(); });
    window->show();
    exposed = QTest::qWaitForWindowExposed(window.get());
}

// The window goes first, so audio is stopped only after nothing in the window can start it again.
PlayerWindow::~PlayerWindow() {
    window.reset();
    AudioLibrary::stop();
}

QString PlayerWindow::tone(const char* name, double hz, double seconds) {
    const QString path = file(name);
    writeTone(path, hz, seconds);
    return path;
}

// A missing control, or one that is not a button, is ignored without failing.
void PlayerWindow::click(const char* name) const {
    auto* b = control<QAbstractButton>(name);
    if (b)
        b->click();
}

bool PlayerWindow::shown(const char* name) const {
    const QWidget* w = control(name);
    return w && !w->isHidden();
}

// Each path goes through the same AddToList call with AddTarget::Order, in the given order.
void PlayerWindow::addToQueue(const QStringList& paths) {
    for (const QString& p : paths)
        AddToList(player->services(), p, AddTarget::Order, player->nowPlaying(), player->openPlaylist());
}

} // namespace korvex::test
