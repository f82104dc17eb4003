// The player's attachment to the main window: builds its controls into the frame's player
// bar and pages, creates the stream player, the player bar's spectrum, the equalizer, the
// volume pop-up and the recorder, and connects the play control. Called once by
// the start sequence at the player step; everything it creates lives as long as the window.
#pragma once
#include "engine/equalizer/equalizer_model.h"
#include "engine/equalizer/player_effects.h"
#include "engine/equalizer/equalizer.h"
#include "visual/player_vis_source.h"
#include "library/file_types.h"
#include "player/player_frame.h"
#include "playback/player_core.h"
#include "playlists/hand_in.h"

#include <QObject>
#include <memory>

class QMainWindow;

namespace korvex {

class EqualizerPage;
class NowPlayingPage;
class PlayControl;
class PlayerCore;
class ProgramSettings;
class RecordRules;
class ShapedStreamPlayer;
class LoudnessControl;
class Recorder;
class VolumePopup;
class Spectrum;
class ScreenSaverInhibitor;
class MprisService;
class TaskbarProgress;
struct PlayerControls;

class PlayerControllers : public QObject {
    Q_OBJECT
public:
    PlayerControllers(const PlayerFrame& frame, ProgramSettings& settings, NowPlayingList* nowPlaying,
                      OpenPlaylist* openPlaylist);
    ~PlayerControllers() override;

    ShapedStreamPlayer* streamPlayer = nullptr;
    Spectrum* spectrum = nullptr;
    VolumePopup* volumePopup = nullptr;
    PlayerCore* core = nullptr;     // the one object that plays
    PlayControl* play = nullptr;    // the player bar and pages drawn from it
    NowPlayingPage* nowPlayingPage = nullptr;
    EqualizerPage* equalizerPage = nullptr;
    LoudnessControl* loudness = nullptr;   // normalisation, the radio leveller, the analysis
    RecordRules* record = nullptr;
    Recorder* recorder = nullptr;

    NowPlayingList& nowPlaying() { return *nowPlaying_; }
    OpenPlaylist& openPlaylist() { return *openPlaylist_; }
    PlaylistServices& services() { return services_; }
    EqualizerModel& equalizer() { return *eqModel_; }

    // Start step "status timer": the crossfade watch follows the position from here on.
    void startStatusTimer();
    // Start step "crossfade ready": switching crossfade now stops and restarts the channel.
    void setCrossfadeReady();
    // The save routine's equalizer step and the playback lines of the settings list.
    void save();
    // Close: stop playback and give the screen saver back.
    void shutDown();

    // A path handed in on the command line or by a second instance (OpenFilefolder).
    void openFileFolder(const QString& path);
    // Files dropped on the main window while the now-playing page shows.
    int dropFiles(const QStringList& paths);

    // The now-playing list view: the first row playing `path` selected (none when absent);
    // arranged for the window's width and repainted.
    void selectInNowPlaying(const QString& path);
    void refreshNowPlaying();
    // The player bar's spectrum started again on the bar's colours.
    void startSpectrum();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectNavigation();
    void startMpris();
    void updateTaskbarProgress();
    // The now-playing page's lyrics follow the item, the play state and seeks.
    void followLyrics(const PlayerSnapshot& s, PlayerCore::Changes what);
    void setHints(const PlayerControls& controls);
    void openSidePlayPage();

    QMainWindow* window_;
    PlayerFrame frame_;
    ProgramSettings& settings_;
    std::unique_ptr<NowPlayingList> ownNowPlaying_;
    std::unique_ptr<OpenPlaylist> ownOpenPlaylist_;
    NowPlayingList* nowPlaying_;
    OpenPlaylist* openPlaylist_;
    FileTypeTests fileTypes_;
    PlaylistServices services_;
    std::unique_ptr<PlayerVisSource> source_;
    std::unique_ptr<Equalizer> eq_;
    std::unique_ptr<PlayerEffects> effects_;
    std::unique_ptr<EqualizerModel> eqModel_;
    ScreenSaverInhibitor* inhibitor_ = nullptr;
    bool inhibited_ = false;
    MprisService* mpris_ = nullptr;
    std::unique_ptr<TaskbarProgress> taskbar_;
    QList<QObject*> titleLabels_;
};

// Installs the player into the frame of a main window (built, with its settings loaded).
// `nowPlaying` and `openPlaylist` are the lists the other pages share; null makes the player
// keep its own.
PlayerControllers* installPlayer(const PlayerFrame& frame, ProgramSettings& settings,
                                 NowPlayingList* nowPlaying = nullptr, OpenPlaylist* openPlaylist = nullptr);

} // namespace korvex
