#include "playback/record_rules.h"

#include "engine/stream_player.h"
#include "radio/recorder/recorder.h"
#include "radio/recorder/recording_names.h"

#include <QDateTime>
#include <QDir>

namespace korvex {

RecordRules::RecordRules(Recorder& recorder, StreamPlayer& player, QObject* parent)
    : QObject(parent), rec_(recorder), player_(player) {
    connect(&rec_, &Recorder::recordingEnded, this, [this] {
        // The recorded channel went away on its own (a station that ended): stay recording only
        // while a title recording waits for the next title of the same item.
        if (player_.status() < 0)
            setState(State::Idle);
    });
}

bool RecordRules::recording() const {
    return state_ == State::Recording || rec_.recording();
}

void RecordRules::setState(State s) {
    if (state_ == s)
        return;
    state_ = s;
    Q_EMIT stateChanged(s);
}

void RecordRules::startFile(const QString& title) {
    const QString dir = folder ? folder() : QString();
    const QString base = dir.isEmpty() ? QDir::homePath() : dir;
    rec_.setTitleTag(title);
    rec_.recordChannel(player_.channel, player_.status() == 1,
                       titleRecordingPath(base, title, kind), kind);
}

void RecordRules::toggleTitleRecording(const QString& title, bool playing) {
    if (!playing)
        return;
    if (state_ == State::Idle) {
        if (titleIsAddress(title)) {
            Q_EMIT noTitle();
            return;
        }
        setState(State::Recording);
        startFile(title);
        return;
    }
    setState(State::Idle);
    rec_.stop();
}

void RecordRules::toggleTimestampRecording(const QString& prefix) {
    if (state_ == State::Recording) {
        setState(State::Idle);
        rec_.stop();
        return;
    }
    setState(State::Recording);
    const QString dir = folder ? folder() : QString();
    // The stream's title as heard now, when it has one.
    rec_.setTitleTag(titleIsAddress(player_.title) ? QString() : player_.title);
    const QString path = timestampRecordingPath(dir.isEmpty() ? QDir::homePath() : dir, prefix,
                                                QDateTime::currentDateTime(), kind);
    if (!rec_.recordChannel(player_, path, kind))
        setState(State::Idle);
}

void RecordRules::titleChanged(const QString& title) {
    if (state_ != State::Recording)
        return;
    // The notice comes when the title is heard; the file ends where its sound began.
    rec_.stopAtTitle();
    if (!title.contains(QLatin1String("http://")) && !title.contains(QLatin1String("https://")))
        startFile(title);
}

void RecordRules::endRecording() {
    if (!recording())
        return;
    rec_.stop();
    setState(State::Idle);
}

} // namespace korvex
