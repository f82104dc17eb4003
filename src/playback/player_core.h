// PlayerCore: the one object that plays. It holds the play state as typed values, performs
// every playback command as a method (buttons, menus, keys, MPRIS, hand-off codes, jump-list
// tasks and timers all call the same method) and announces each change with one signal that
// carries a snapshot. Views draw from the snapshot and never read state back from a widget.
// No widgets here; UI thread only. Audio plays through a StreamOutput (the engine's stream
// player), video through a VideoOutput; their notices arrive queued and are filtered to the
// item that is open.
#pragma once
#include "library/file_types.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace korvex {

class NowPlayingList;
class ProgramSettings;
class RecordRules;
class Equalizer;
class StreamOutput;
class VideoOutput;

enum class PlayState { Stopped, Playing, Paused };
enum class ItemKind { Audio, Video };
enum class SourceKind { Station, Other };
enum class ItemOrigin { Local, Address };
// How the previous item leaves when crossfade starts the next one.
enum class CrossfadeKind {
    FadeOutFirst,  // the old item fades out, then the new one starts
    Overlap,       // the new item starts at once while the old one fades out under it
};

struct CrossfadeSettings {
    bool on = false;
    CrossfadeKind kind = CrossfadeKind::FadeOutFirst;
    int leadSeconds = 5;  // the next item starts this long before the end, 0 … 50
    int lengthMs = 1000;  // length of the fade, 0 … 3000
    bool operator==(const CrossfadeSettings&) const = default;
};

// What the page that starts an item says of it. A part left unsaid stays as the last item
// that said it (a list that goes on to its next entry keeps what its first entry was).
struct OpenContext {
    // A radio station (the play-source marker "0"), not an on-demand stream.
    std::optional<bool> station;
    // The VK track context applies: the title comes from `PlayerCore::vkTrack`.
    std::optional<bool> vkTrack;

    // A station (true) or an on-demand stream (false); the VK context unsaid.
    static OpenContext asStation(bool station) {
        OpenContext c;
        c.station = station;
        return c;
    }
};

// A track of the VK context: found by its stream address.
struct VkTrack {
    QString title, artist, trackId, ownerId;
};

struct PlayerSnapshot {
    quint64 serial = 0;  // counts the items opened; a new open increments it
    PlayState state = PlayState::Stopped;
    ItemKind kind = ItemKind::Audio;
    SourceKind source = SourceKind::Other;
    ItemOrigin origin = ItemOrigin::Local;
    QString currentItem;  // the item last handed to open()
    bool opening = false; // an address or module is still being opened
    bool vkItem = false;  // an on-demand stream of the VK context

    QString title;    // the title shown
    QString artist;   // the artist shown
    QString status;   // the status line
    QString caption;  // the window caption
    QString tagTitle, tagArtist, trackId, ownerId;
    QString coverFile;  // the file whose embedded pictures are the cover; empty: the default

    int position = 0;  // whole seconds
    int length = 0;
    qint64 positionMs = 0;  // a video's position and length in milliseconds (its seek bars)
    qint64 lengthMs = 0;
    QString positionText, lengthText;
    bool seekable = false;
    bool dragging = false;  // a seek bar is being dragged

    int volume = 100;  // per cent
    int balance = 0;   // −100 (left) … 100 (right)
    bool shuffle = false;
    bool repeat = false;
    CrossfadeSettings crossfade;

    QString notice;  // a message for the status line that is not about the item (no sound)

    // The state as short texts, for logs and the tests' tables; no part of the program
    // compares them.
    QString playStateText() const;   // "play", "pause", "stop"
    QString playerKindText() const;  // "m" audio, "v" video
    QString sourceKindText() const;  // "r" station, "m" anything else
    QString itemOriginText() const;  // "r" opened by address, "n" local
};

class PlayerCore : public QObject {
    Q_OBJECT
public:
    enum class Change : unsigned {
        State = 1,      // play state
        Item = 2,       // a new item, or the road of the current one
        Title = 4,      // title, artist, status line or caption
        Position = 8,   // position or length (every second while playing)
        Volume = 16,    // volume or balance
        Modes = 32,     // shuffle, repeat, crossfade
        Seeked = 64,    // the position jumped
        Notice = 128,   // a new notice
        Dragging = 256, // a seek bar drag began or ended
    };
    Q_DECLARE_FLAGS(Changes, Change)

    struct Parts {
        ProgramSettings* settings = nullptr;  // volume and crossfade lines
        NowPlayingList* nowPlaying = nullptr;
        StreamOutput* player = nullptr;   // the audio output (the engine's stream player)
        Equalizer* equalizer = nullptr;   // balance
        RecordRules* record = nullptr;
        FileTypeTests fileTypes;
        // The video renderer; without one a video item is refused with a notice.
        VideoOutput* video = nullptr;
    };
    explicit PlayerCore(Parts parts, QObject* parent = nullptr);
    ~PlayerCore() override;

    const PlayerSnapshot& snapshot() const { return s_; }
    // Gives the core its video renderer once the window has built it (before any item plays).
    void setVideoOutput(VideoOutput* video);

    // ---- commands ----
    // Starts any item (path or address) as what `context` says it is and picks its road.
    // Returns whether it plays or is being opened; false when it was refused (a video, a
    // missing file).
    bool open(const QString& item, const OpenContext& context = {});
    // Runs `start`, which starts an item through the now-playing list (a station list that
    // becomes the list and plays its row), with `context` applying to the item it opens as
    // open's does; the markers of the item's own path still have the last word.
    void openThroughList(const OpenContext& context, const std::function<void()>& start);
    // Says what the items that come are without opening one (a station taken from the radio
    // directory makes the marker "station"); open and openThroughList say it with the item.
    void setContext(const OpenContext& context) { applyContext(context); }

    void play();
    void pause();
    void stop();
    void togglePlayPause();
    void next();
    void previous();
    // Seeks the current audio item (a released seek bar, the desktop's controls); ignored
    // where there is nothing to seek in.
    void seek(int seconds);
    // Seeks the current video to a millisecond (its seek bars count milliseconds).
    void seekMs(qint64 ms);
    void beginSeekDrag();
    void endSeekDrag();
    void setVolume(int percent);
    void setBalance(int value);
    void setShuffle(bool on);
    void setRepeat(bool on);
    void setCrossfade(const CrossfadeSettings& settings);
    // Switching crossfade on or off restarts the channel only once the start is over.
    void setCrossfadeReady(bool ready) { crossfadeReady_ = ready; }

    // The VK track context lookup; empty: no context.
    std::function<std::optional<VkTrack>(const QString& address)> vkTrack;

    // Timers. The position timer (object name `Timermain`) reads the position every second
    // while an item plays; it rests while nothing plays, since no position moves then. The
    // crossfade watch (`Timerstatus`) runs once after each change of the position or of the
    // crossfade settings, its inputs (from the end of start-up on), instead of polling them.
    QTimer& positionTimer() { return positionTimer_; }
    QTimer& crossfadeWatch() { return crossfadeWatch_; }
    void onPositionTick();
    void onCrossfadeWatch();
    // Start step "status timer": the crossfade watch follows the position from here on.
    void startStatusWatch();

    // A message for the status line that is not about the item (a file that could not be
    // saved); it stays until the item's own status replaces it.
    void showNotice(const QString& text);

    // Writes volume and crossfade into the settings list.
    void collectSettings();
    // Close: stop the timers (playback itself stops with the stream player).
    void shutDown();

Q_SIGNALS:
    void changed(const korvex::PlayerSnapshot& snapshot, korvex::PlayerCore::Changes what);
    // An item began to play (after the snapshot says so); not raised for a refused item.
    void itemStarted(const QString& item);

private:
    void loadSettings();
    void prepareAudio();
    void localRoad(const QString& name);
    void addressRoad(const QString& name);
    void videoRefused(const QString& name);
    void videoRoad(const QString& name);
    void videoFailed(quint64 serial, const QString& why);
    void connectVideo();
    void startOnPlayer(const QString& name);
    void finishPendingStart();
    void applyContext(const OpenContext& context);
    void onEnded();
    void onTitleChanged();
    void onReady();
    void updatePosition();
    void setTitles(const QString& title, const QString& caption);
    void note(Changes what);
    void flush();
    // Runs the position timer exactly while an item plays.
    void followPlayState();

    Parts p_;
    PlayerSnapshot s_;
    Changes pending_;
    int batch_ = 0;
    bool stationMarker_ = false;
    bool vkContext_ = false;
    bool vkTitled_ = false;  // the item's title and artist came from the VK context
    bool crossfadeReady_ = false;
    int mirrorPos_ = 0;
    // Videos that failed one after another; the list is not walked round more than once.
    int failedInARow_ = 0;
    QTimer positionTimer_;
    QTimer crossfadeWatch_;
    bool statusWatch_ = false;  // the crossfade watch is on (start-up is over, not shut down)
    bool shutDown_ = false;
    // Crossfade kind "fade out first": the next item waits for the fade of the old one.
    QTimer fadeWait_;
    QString fadeNext_;
    friend class ChangeBatch;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PlayerCore::Changes)

} // namespace korvex
