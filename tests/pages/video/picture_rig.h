// A small window shaped like the player's: a header, the main notebook with the pages the
// picture pages use, the player bar; the real player core on the engine's null output and the
// picture pages installed on it, with mpv's sound going nowhere.
#pragma once
#include "engine/shaped_stream_player.h"
#include "pages/video/video_pages.h"
#include "playback/player_core.h"
#include "playlists/now_playing.h"
#include "recording_navigator.h"
#include "test_support.h"
#include "visual/player_vis_source.h"

#include <QMainWindow>
#include <QRect>
#include <QStackedWidget>

#include <memory>
#include <optional>

namespace korvex::test {

// True where OpenGL can draw (the test display); the drawing tests skip elsewhere.
bool haveDisplay();

// Runs ffmpeg quietly with `args`; true when it succeeded.
bool runFfmpeg(const QStringList& args);
// ffmpeg's lavfi: a clip of `seconds` of one colour at 320 × 240 with a tone.
QString writeClip(const QString& path, const char* colour, double seconds);
// A WAV file of a sine tone, through ffmpeg.
QString writeTone(const QString& path, double hz, double seconds);
// A still picture of one colour.
QString writePicture(const QString& path, const char* colour, int width = 320, int height = 240);

// The colour that covers most of an image's middle part, roughly.
bool mostly(const QImage& image, QColor colour);

class PictureRig {
public:
    PictureRig();
    ~PictureRig();

    QString file(const char* name) const { return folder.file(QString::fromUtf8(name)); }
    void queue(const QStringList& paths);
    QString mainPage() const;
    const PlayerSnapshot& s() const { return core->snapshot(); }

    TempProgramFolder folder;
    QMainWindow window;
    QWidget* header = nullptr;
    QWidget* bar = nullptr;
    QWidget* cover = nullptr;  // the bar's cover picture
    QStackedWidget* main = nullptr;
    QStackedWidget* settings = nullptr;
    std::optional<QRect> sizeFile; // what "size.ini" holds
    int nowPlayingShown = 0;
    QString visSetting;  // setting 35
    // The window's navigation: its menu button leaves the video page for the library.
    struct RigNavigator : RecordingNavigator {
        std::function<void()> onOpenMainMenu;
        void openMainMenu() override {
            RecordingNavigator::openMainMenu();
            if (onOpenMainMenu)
                onOpenMainMenu();
        }
    } nav;
    const QString& remembered = nav.pageToReturnTo; // `Label139`
    NowPlayingList list;
    std::unique_ptr<ShapedStreamPlayer> player;
    std::unique_ptr<PlayerCore> core;
    std::unique_ptr<PlayerVisSource> visSource;
    std::unique_ptr<VideoPages> pages;
};

} // namespace korvex::test
