// Sends every listen to each switched-on service through that service's queue file: a
// scrobble is written to the queue first, then sent in batches of up to 50, one batch in
// flight per service. A batch leaves the queue only once the service accepted it; offline or
// refused for a passing reason it waits and is sent again after a growing pause. UI thread
// only.
#pragma once
#include "online/scrobble/scrobble_queue.h"
#include "online/scrobble/scrobble_service.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace korvex {

class Scrobbler : public QObject {
    Q_OBJECT
public:
    explicit Scrobbler(QObject* parent = nullptr);
    ~Scrobbler() override;

    // `queueFile` holds what `service` has not accepted yet; it is read here and what it
    // holds is sent once the service is signed in (the service must outlive this object or
    // be its child).
    void addService(ScrobbleService* service, const QString& queueFile);
    // A switched-off service takes no new listens; what waits in its queue stays there.
    void setEnabled(ScrobbleService* service, bool on);
    bool isEnabled(ScrobbleService* service) const;

    void nowPlaying(const ScrobbleTrack& track);
    void scrobble(const ScrobbleTrack& track);

    int pending(ScrobbleService* service) const;
    // The pause after the first failure, doubled after each further one up to `maxMs`.
    void setRetryPause(int firstMs, int maxMs);

Q_SIGNALS:
    // For the status line: a refused batch, a queue that cannot be saved.
    void message(const QString& text);
    // A queue grew or shrank.
    void queueChanged();

private:
    struct Lane {
        ScrobbleService* service = nullptr;
        std::unique_ptr<ScrobbleQueue> queue;
        bool enabled = false;
        bool inFlight = false;
        int pauseMs = 0;
        QTimer retry;
        QString lastError;
    };
    Lane* lane(ScrobbleService* service) const;
    void pump(Lane& lane);
    void finished(Lane& lane, int count, const SubmitOutcome& outcome);

    std::vector<std::unique_ptr<Lane>> lanes_;
    int firstPauseMs_ = 30 * 1000;
    int maxPauseMs_ = 30 * 60 * 1000;
};

} // namespace korvex
