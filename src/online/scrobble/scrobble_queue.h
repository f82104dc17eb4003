// The scrobbles one service has not accepted yet, kept in a file so that a closed, crashed or
// offline player loses none. Every change rewrites the file atomically; a batch leaves the
// queue only after the service accepted it, so a kill while a batch is in flight leaves the
// batch in the file to be sent again. Only a kill in the moment between the service's answer
// and the rewrite can send a batch twice; it goes with the same start times, which is how
// the services tell a repeated listen. UI thread only.
#pragma once
#include "online/scrobble/scrobble_track.h"

#include <QList>
#include <QString>

namespace korvex {

class ScrobbleQueue {
public:
    explicit ScrobbleQueue(QString path);

    // Reads the file; a missing file is an empty queue. Entries that cannot be read are
    // dropped with a log line, the rest kept. False when the file exists but is not a queue
    // (it is then left untouched and renamed aside on the next save, never overwritten).
    bool load();

    const QList<ScrobbleTrack>& entries() const { return entries_; }
    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    QList<ScrobbleTrack> front(int count) const { return entries_.mid(0, count); }

    // Each change is saved at once; false when the file could not be written (the change
    // then lives in memory until the next save succeeds).
    bool append(const ScrobbleTrack& track);
    bool removeFront(int count);

    QString path() const { return path_; }
    QString lastError() const { return error_; }

private:
    bool save();

    QString path_;
    QList<ScrobbleTrack> entries_;
    QString error_;
    bool keepAside_ = false;
};

} // namespace korvex
