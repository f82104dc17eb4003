/*
 * Turns the stream of player changes into now-playing and scrobble callbacks. observe() compares
 * each change with the current play: a stop closes it; a new serial, a change of station flag or a
 * new station stream title closes it and begins another; anything else adds the stretch since the
 * previous change and checks the threshold. account() credits heard seconds into a bitset, or
 * playing milliseconds for a station, and checkThreshold() and finish() decide. scrobble() marks
 * the play, so each play fires onScrobble at most once. All time comes from the injected Clock.
 */
#include "online/scrobble/play_tracker.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

namespace korvex {

PlayTracker::Clock PlayTracker::systemClock() {
    Clock c;
    c.monotonicMs = [] {
        // The static timer starts on the first call, so every tracker built with systemClock
        // measures from that one process-wide starting point.
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
    c.utcSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    return c;
}

PlayTracker::PlayTracker(Clock clock) : clock_(std::move(clock)) {}

bool PlayTracker::samePlay(const PlayFacts& f) const {
    if (!play_.active || play_.serial != f.serial || play_.station != f.station)
        return false;
    // A station's play is one stream title, so a new title is a new play; for a file the stream
    // title is ignored.
    return !f.station || play_.streamTitle == f.streamTitle;
}

void PlayTracker::observe(const PlayFacts& f) {
    if (f.stopped) {
        if (play_.active) {
            account(f);
            finish();
        }
        return;
    }
    if (!samePlay(f)) {
        if (play_.active) {
            // The old play's last stretch counts up to this change.
            PlayFacts last = f;
            // Setting seeked keeps the jump to the new item's position from being credited to the
            // old play as heard seconds, while the time since the last change still counts for a
            // station.
            last.serial = play_.serial;
            last.seeked = true;
            account(last);
            finish();
        }
        begin(f);
        return;
    }
    account(f);
    checkThreshold();
}

void PlayTracker::begin(const PlayFacts& f) {
    play_ = Play{};
    play_.active = true;
    play_.serial = f.serial;
    play_.station = f.station;
    play_.streamTitle = f.streamTitle;
    play_.lastPosition = f.position;
    play_.lastMs = clock_.monotonicMs();
    play_.wasPlaying = f.playing;
    if (f.station) {
        if (radioTitles_)
            if (const auto parsed = parseStreamTitle(f.streamTitle))
                play_.track = *parsed;
    } else {
        play_.track.artist = f.artist.trimmed();
        play_.track.title = f.title.trimmed();
        play_.track.album = f.album.trimmed();
    }
    // An untracked play stays active, so later changes of the same item are only accounted and
    // never announced or scrobbled.
    play_.tracked = play_.track.isValid();
    if (!play_.tracked)
        return;
    play_.track.startedAt = clock_.utcSeconds();
    // Stations carry no duration, and a negative length is clamped to 0.
    play_.track.durationSeconds = f.station ? 0 : std::max(0, f.length);
    // A play that begins paused gets no now-playing note.
    if (onNowPlaying && f.playing)
        onNowPlaying(play_.track);
}

void PlayTracker::account(const PlayFacts& f) {
    const qint64 now = clock_.monotonicMs();
    if (play_.station) {
        // wasPlaying is the state at the previous change, so only stretches that began while
        // playing count.
        if (play_.wasPlaying)
            play_.heardMs += now - play_.lastMs;
    } else {
        if (f.length > 0) {
            play_.track.durationSeconds = f.length;
            // The bitset is sized to the known length; while the length is unknown it stays empty
            // and no second can be credited.
            if (play_.heard.size() != f.length)
                play_.heard.resize(f.length);
        }
        const int from = play_.lastPosition;
        const int to = f.position;
        // A step of the position no longer than the time that passed (the position timer may
        // be late, so it can step over a second); anything else is a jump, whose span was
        // not heard.
        const bool step = qint64(to - from) * 1000 <= now - play_.lastMs + kStepSlackMs;
        // Seconds [from, to) are credited; a backward or zero move credits nothing, and bits
        // already set stay set, so replayed seconds count once.
        if (play_.wasPlaying && !f.seeked && from >= 0 && to > from && step) {
            for (int s = from; s < to && s < play_.heard.size(); ++s)
                play_.heard.setBit(s);
        }
        // The position is taken even after a jump, so the next step is measured from where the
        // jump landed.
        play_.lastPosition = to;
    }
    play_.lastMs = now;
    play_.wasPlaying = f.playing;
}

void PlayTracker::checkThreshold() {
    if (!play_.tracked || play_.scrobbled)
        return;
    if (play_.station) {
        if (play_.heardMs >= qint64(kEnoughHeard) * 1000)
            scrobble();
        return;
    }
    const int length = play_.track.durationSeconds;
    // A 30-second track is never scrobbled; it must be longer than kMinLength.
    if (length <= kMinLength)
        return;
    const int heard = int(play_.heard.count(true));
    // Example: a 200 s track scrobbles at 100 heard seconds (100*2 >= 200); a 600 s track needs
    // 240.
    if (heard >= kEnoughHeard || heard * 2 >= length)
        scrobble();
}

void PlayTracker::finish() {
    if (play_.tracked && !play_.scrobbled) {
        if (play_.station) {
            // At its end a station title needs only 30 s, against the 240 s it needs while still
            // playing.
            if (play_.heardMs >= qint64(kMinLength) * 1000)
                scrobble();
        } else {
            checkThreshold();
        }
    }
    play_ = Play{};
}

void PlayTracker::scrobble() {
    // Marked first, so later checks of this play return at once.
    play_.scrobbled = true;
    if (onScrobble)
        onScrobble(play_.track);
}

} // namespace korvex
