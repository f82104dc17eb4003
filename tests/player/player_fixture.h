// The real main window with the player installed, on a throw-away program folder and an
// audio output chosen per test (null in real time, null as fast as read, or a WAV file).
#pragma once
#include "engine/audio_library.h"
#include "player/player_controllers.h"
#include "state_texts.h"
#include "playback/player_core.h"
#include "shell/main_window.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QTest>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex::test {

// Writes a 16-bit stereo WAV of a sine tone.
void writeTone(const QString& path, double hz, double seconds, double amplitude = 0.5, int rate = 44100);

struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<float> left;   // first channel, −1 … 1
    std::vector<float> right;  // second channel (empty for mono)
};
WavData readWav(const QString& path);

// Energy of `hz` in `count` samples from `start` (Goertzel), normalised to the amplitude.
double toneLevel(const std::vector<float>& s, int rate, size_t start, size_t count, double hz);

class PlayerWindow {
public:
    explicit PlayerWindow(const QString& output);
    ~PlayerWindow();

    TempProgramFolder folder;
    std::unique_ptr<MainWindow> window;
    PlayerControllers* player = nullptr;
    bool exposed = false;

    QString file(const char* name) const { return folder.file(QString::fromUtf8(name)); }
    QString tone(const char* name, double hz, double seconds);
    template <typename T = QWidget>
    T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) const;
    bool shown(const char* name) const;
    PlayerCore& play() const { return *player->core; }
    PlayStateTexts state() const { return stateTexts(player->core->snapshot()); }
    // Adds files to the now-playing list as the page's "add" does.
    void addToQueue(const QStringList& paths);
};

} // namespace korvex::test
