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
        // The recorded channel went away on its own (a station that ended): stay in "p" only
        // while a title recording waits for the next title of the same item.
        if (player_.Status() < 0)
            setState(QStringLiteral("s"));
    });
}

bool RecordRules::recording() const { return state_ == u"p" || rec_.Recording(); }

void RecordRules::setState(const QString& s) {
    if (state_ == s)
        return;
    state_ = s;
    Q_EMIT stateChanged(s);
}

void RecordRules::startFile(const QString& title) {
    const QString dir = folder ? folder() : QString();
    const QString base = dir.isEmpty() ? QDir::homePath() : dir;
    rec_.setTitleTag(title);
    rec_.StartRecordByBass(player_.Stream, player_.Status() == 1, titleRecordingPath(base, title, kind), kind);
}

void RecordRules::toggleTitleRecording(const QString& title, bool playing) {
    if (!playing)
        return;
    if (state_ == u"s") {
        if (titleIsAddress(title)) {
            Q_EMIT noTitle();
            return;
        }
        setState(QStringLiteral("p"));
        startFile(title);
        return;
    }
    setState(QStringLiteral("s"));
    rec_.StopRecord();
}

void RecordRules::toggleTimestampRecording(const QString& prefix) {
    if (state_ == u"p") {
        setState(QStringLiteral("s"));
        rec_.StopRecord();
        return;
    }
    setState(QStringLiteral("p"));
    const QString dir = folder ? folder() : QString();
    // The stream's title as heard now, when it has one.
    rec_.setTitleTag(titleIsAddress(player_.title) ? QString() : player_.title);
    const QString path = timestampRecordingPath(dir.isEmpty() ? QDir::homePath() : dir, prefix,
                                                QDateTime::currentDateTime(), kind);
    if (!rec_.StartRecordByBass(player_, path, kind))
        setState(QStringLiteral("s"));
}

void RecordRules::titleChanged(const QString& title) {
    if (state_ != u"p")
        return;
    // The notice comes when the title is heard; the file ends where its sound began.
    rec_.StopRecordAtTitle();
    if (!title.contains(QLatin1String("http://")) && !title.contains(QLatin1String("https://")))
        startFile(title);
}

void RecordRules::endRecording() {
    if (!recording())
        return;
    rec_.StopRecord();
    setState(QStringLiteral("s"));
}

} // namespace korvex
