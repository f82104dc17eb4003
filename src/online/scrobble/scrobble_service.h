// What the scrobble queue runner needs of a service: whether it can take scrobbles now, a
// "now playing" note, and the submission of one batch with its outcome.
#pragma once
#include "online/scrobble/scrobble_track.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvex {

struct SubmitOutcome {
    enum class Kind {
        Accepted,   // the batch is the service's now; it leaves the queue
        Retry,      // offline or a passing refusal: the batch stays, sent again later
        SignedOut,  // the service no longer knows the user: the batch waits for a sign-in
    };
    Kind kind = Kind::Retry;
    QStringList ignored;  // accepted but not counted by the service, one line each
    QString error;
};

class ScrobbleService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static constexpr int kBatchLimit = 50;

    virtual QString displayName() const = 0;
    virtual bool isSignedIn() const = 0;
    virtual void sendNowPlaying(const ScrobbleTrack& track) = 0;
    // At most kBatchLimit tracks; `done` runs once, later, unless this service is destroyed.
    virtual void submit(const QList<ScrobbleTrack>& batch,
                        std::function<void(const SubmitOutcome&)> done) = 0;

Q_SIGNALS:
    // Signed in or out: the queue runner sends what waits once signed in.
    void signInChanged();
    // A message for the status line (a refused session, a failed sign-in).
    void message(const QString& text);
};

} // namespace korvex
