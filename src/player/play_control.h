// The main window's control of playback: OpenStream (the one entry that starts any item),
// the transport commands behind the player-bar buttons and their compact copies, seeking on
// the progress bars, volume and balance, the end of an item with the advance through the
// now-playing list, crossfade, the stream-title handler, and the two timers that keep the
// displays current (Timermain every second, Timerstatus every 100 ms).
// UI thread only; the player's notifications arrive here queued.
#pragma once
#include "library/file_types.h"
#include "player/play_state.h"
#include "player/player_controls.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace korvex {

class NowPlayingList;
class ProgramSettings;
class RecordRules;
class TBassEqalizer;
class TBassSimpleFX;
class TForm5;
class TSpectrum;

// A track of the VK context (Part of the online pages): found by its stream address.
struct VkTrack {
    QString title, artist, trackId, ownerId;
};

class PlayControl : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window = nullptr;          // caption
        ProgramSettings* settings = nullptr;
        NowPlayingList* nowPlaying = nullptr;
        TBassSimpleFX* player = nullptr;    // PlayerMusicfile
        TBassEqalizer* equalizer = nullptr; // balance
        TForm5* volume = nullptr;
        TSpectrum* sp = nullptr;
        RecordRules* record = nullptr;
        FileTypeTests fileTypes;
        PlayerControls controls;
    };
    explicit PlayControl(Parts parts, QObject* parent = nullptr);

    // Plays one item (path or address). Returns false in every case, as callers expect.
    bool OpenStream(const QString& StreamName);

    const PlayStateTexts& state() const { return s_; }
    // Pages that start an item set the play-source marker first ("0" radio station).
    void setSourceMarker(const QString& label68) { s_.Label68 = label68; }
    void setVkContextMarker(const QString& label132) { s_.Label132 = label132; }
    void setHubReloadFlag(const QString& flag) { s_.HubReloadFlag = flag; }

    // The VK track context lookup; empty: no context.
    std::function<std::optional<VkTrack>(const QString& address)> vkTrack;
    // While playing the screen saver and power saving are held off; called on change only.
    std::function<void(bool inhibit)> inhibitScreenSaver;

    // The play/pause toggle of media keys: play when the play button is shown, else pause.
    void togglePlayPause();
    // Whether the current item has a length to seek in (a local or on-demand audio item).
    bool canSeek() const;
    // A seek from outside the seek bars (the desktop's player controls), as a drag that is
    // released at `seconds`. Ignored where the bars refuse a drag.
    void seekTo(int seconds);

    // Timers (the start sequence enables Timerstatus at its end).
    QTimer& Timermain() { return timermain_; }
    QTimer& Timerstatus() { return timerstatus_; }
    void TimermainTimer();
    void TimerstatusTimer();

    // The crossfade toggle takes effect only after start-up (the ready flag).
    void setCrossfadeReady(bool ready) { crossfadeReady_ = ready; }

    // Writes the controls' playback settings into the settings list (volume, crossfade).
    void collectSettings();

Q_SIGNALS:
    // An item started (after the displays were set).
    void itemStarted(const QString& item);
    void playStateChanged(const QString& state);
    // The title or the artist shown changed (a new item, or a station's stream title).
    void titleChanged();
    // The position was moved by a seek (a released drag or seekTo).
    void positionJumped();

private:
    void connectControls();
    void loadSettings();

    void prepareAudio();
    void localRoad(const QString& name);
    void addressRoad(const QString& name);
    void videoRefused(const QString& name);
    void crossfadePrepare();
    void showPlaying(bool playing);
    void startSpectrum();
    void setCaption(const QString& text);
    void setTitle(const QString& text);
    void setArtist(const QString& text);
    void setStatus(const QString& text);
    void setPlayState(const QString& state);
    void resetCover();

    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton11Click();
    void previousClick();
    void nextClick();
    void fadeToggled(bool down);
    void crossfadeSwitch(bool on);
    void onEndPlay();
    void bassTitleChange();
    void volumeStep(int step);
    void balanceChanged(int position);

    void seekPressed(TPictureBar* bar);
    void seekMoved(TPictureBar* bar, QPoint pos);
    void seekReleased(TPictureBar* bar, QPoint pos);

    Parts p_;
    PlayerControls& c_;
    PlayStateTexts s_;
    QTimer timermain_;
    QTimer timerstatus_;
    bool crossfadeReady_ = false;
    int mirrorPos_ = 0;        // the hidden slider's position (whole seconds)
    QString label152_, label153_;
    bool inhibited_ = false;
    bool inhibitKnown_ = false;
};

} // namespace korvex
