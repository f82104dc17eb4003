// Decides what a play is worth to the scrobbling services: "now playing" when a track starts,
// one scrobble once a track longer than 30 s has been heard for half its length or for four
// minutes. Heard time is the set of seconds of the track that actually played: a pause adds
// nothing, a seek forward skips what it jumped over, and seconds heard again after a seek
// back are not counted twice. A radio station has no length: its parsed stream title is
// scrobbled after four minutes, or when it ends having played at least 30 s.
//
// The tracker knows nothing of the player: the scrobbling pages hand it the facts of every
// change. UI thread only.
#pragma once
#include "online/scrobble/scrobble_track.h"

#include <QBitArray>
#include <QString>

#include <functional>

namespace korvex {

// What the player says of the item after one of its changes.
struct PlayFacts {
    quint64 serial = 0;     // counts the items opened
    bool playing = false;   // false: paused or stopped
    bool stopped = false;
    bool station = false;   // a radio station: no length, the stream title names the track
    QString artist, title, album;
    QString streamTitle;    // a station's current stream title
    int position = 0;       // whole seconds
    int length = 0;         // whole seconds; 0 unknown
    bool seeked = false;    // this change is a jump of the position
};

class PlayTracker {
public:
    struct Clock {
        std::function<qint64()> monotonicMs;
        std::function<qint64()> utcSeconds;
    };
    static Clock systemClock();

    explicit PlayTracker(Clock clock = systemClock());

    // Radio stream titles that read as "Artist - Title" are scrobbled (off by default).
    void setRadioTitles(bool on) { radioTitles_ = on; }
    bool radioTitles() const { return radioTitles_; }

    std::function<void(const ScrobbleTrack&)> onNowPlaying;
    std::function<void(const ScrobbleTrack&)> onScrobble;

    void observe(const PlayFacts& facts);

    static constexpr int kMinLength = 30;     // seconds: shorter tracks are never scrobbled
    static constexpr int kEnoughHeard = 240;  // seconds: always enough
    static constexpr int kStepSlackMs = 1500; // a position step may run this far ahead of the clock

private:
    struct Play {
        bool active = false;
        bool tracked = false;   // artist and title known
        bool scrobbled = false;
        bool station = false;
        quint64 serial = 0;
        QString streamTitle;
        ScrobbleTrack track;
        QBitArray heard;        // seconds of a track with a length
        int lastPosition = -1;
        qint64 heardMs = 0;     // playing time of a station title
        qint64 lastMs = 0;
        bool wasPlaying = false;
    };

    bool samePlay(const PlayFacts& f) const;
    void begin(const PlayFacts& f);
    void finish();
    void account(const PlayFacts& f);
    void checkThreshold();
    void scrobble();

    Clock clock_;
    bool radioTitles_ = false;
    Play play_;
};

} // namespace korvex
