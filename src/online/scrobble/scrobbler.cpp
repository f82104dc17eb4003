/*
 * Runs one lane per service: the service, its file-backed queue, an enabled switch, a single-shot
 * retry timer and a backoff pause. scrobble() appends a listen to each enabled lane's queue, and
 * pump() sends the front batch of up to kBatchLimit when nothing is in flight, no retry waits and
 * the service is signed in. finished() drops an accepted batch and pumps again; a signed-out batch
 * waits for signInChanged; on Retry the timer starts and the pause doubles up to maxPauseMs_.
 * Lanes are owned through unique_ptr, so the raw Lane pointers captured by timers and callbacks
 * keep pointing at the same lane.
 */
#include "online/scrobble/scrobbler.h"

#include "online/log.h"

#include <QPointer>

namespace korvex {

Scrobbler::Scrobbler(QObject* parent) : QObject(parent) {}

Scrobbler::~Scrobbler() = default;

void Scrobbler::addService(ScrobbleService* service, const QString& queueFile) {
    auto l = std::make_unique<Lane>();
    l->service = service;
    l->queue = std::make_unique<ScrobbleQueue>(queueFile);
    // An unreadable queue still gets its lane, starting empty; the unreadable file is renamed
    // aside on its first save.
    if (!l->queue->load())
        Q_EMIT message(QStringLiteral("The %1 scrobble queue cannot be read: %2")
                           .arg(service->displayName(), l->queue->lastError()));
    l->pauseMs = firstPauseMs_;
    l->retry.setSingleShot(true);
    Lane* raw = l.get();
    connect(&l->retry, &QTimer::timeout, this, [this, raw] { pump(*raw); });
    // A sign-in change restarts the backoff and cancels any wait, so what is queued goes out at
    // once.
    connect(service, &ScrobbleService::signInChanged, this, [this, raw] {
        raw->pauseMs = firstPauseMs_;
        raw->retry.stop();
        pump(*raw);
    });
    lanes_.push_back(std::move(l));
    // Sends at once whatever an earlier run left in the file, if the service is already signed in.
    pump(*raw);
}

Scrobbler::Lane* Scrobbler::lane(ScrobbleService* service) const {
    for (const auto& l : lanes_)
        if (l->service == service)
            return l.get();
    return nullptr;
}

void Scrobbler::setEnabled(ScrobbleService* service, bool on) {
    if (Lane* l = lane(service)) {
        l->enabled = on;
        pump(*l);
    }
}

bool Scrobbler::isEnabled(ScrobbleService* service) const {
    const Lane* l = lane(service);
    return l && l->enabled;
}

int Scrobbler::pending(ScrobbleService* service) const {
    const Lane* l = lane(service);
    return l ? l->queue->size() : 0;
}

void Scrobbler::setRetryPause(int firstMs, int maxMs) {
    firstPauseMs_ = firstMs;
    maxPauseMs_ = maxMs;
    // Only the next pause changes; a retry timer already running keeps its interval.
    for (const auto& l : lanes_)
        l->pauseMs = firstMs;
}

void Scrobbler::nowPlaying(const ScrobbleTrack& track) {
    for (const auto& l : lanes_)
        if (l->enabled && l->service->isSignedIn())
            l->service->sendNowPlaying(track);
}

void Scrobbler::scrobble(const ScrobbleTrack& track) {
    if (!track.isValid())
        return;
    for (const auto& l : lanes_) {
        if (!l->enabled)
            continue;
        // On a failed save the track still stays in memory and is sent in this run; the file
        // catches up at the next successful save.
        if (!l->queue->append(track))
            Q_EMIT message(QStringLiteral("The %1 scrobble queue cannot be saved: %2")
                               .arg(l->service->displayName(), l->queue->lastError()));
        Q_EMIT queueChanged();
        pump(*l);
    }
}

void Scrobbler::pump(Lane& l) {
    // What waits is sent even while the service is switched off for new listens: the user
    // made those listens while it was on.
    if (l.inFlight || l.retry.isActive() || l.queue->isEmpty() || !l.service->isSignedIn())
        return;
    const QList<ScrobbleTrack> batch = l.queue->front(ScrobbleService::kBatchLimit);
    l.inFlight = true;
    QPointer<Scrobbler> self(this);
    Lane* raw = &l;
    const int count = int(batch.size());
    // The QPointer drops an outcome that arrives after the Scrobbler is gone.
    l.service->submit(batch, [self, raw, count](const SubmitOutcome& outcome) {
        if (self)
            self->finished(*raw, count, outcome);
    });
}

void Scrobbler::finished(Lane& l, int count, const SubmitOutcome& outcome) {
    l.inFlight = false;
    const QString name = l.service->displayName();
    switch (outcome.kind) {
    case SubmitOutcome::Kind::Accepted:
        for (const QString& line : outcome.ignored)
            qCInfo(lcOnline).noquote() << name << "ignored a scrobble:" << line;
        qCInfo(lcOnline).noquote() << name << "took" << count - outcome.ignored.size() << "of" << count
                                   << "scrobbles";
        // Removes only the count sent; listens appended while the batch was in flight stay queued.
        if (!l.queue->removeFront(count))
            Q_EMIT message(QStringLiteral("The %1 scrobble queue cannot be saved: %2")
                               .arg(name, l.queue->lastError()));
        l.pauseMs = firstPauseMs_;
        l.lastError.clear();
        Q_EMIT queueChanged();
        pump(l);
        return;
    // inFlight is already cleared and no timer starts, so only the next signInChanged pumps this
    // lane again.
    case SubmitOutcome::Kind::SignedOut:
        // The service said so itself; the batch waits for the next sign-in.
        return;
    case SubmitOutcome::Kind::Retry:
        qCInfo(lcOnline).noquote() << name << "keeps" << l.queue->size() << "scrobbles; next try in"
                                   << l.pauseMs / 1000.0 << "s:" << outcome.error;
        // The status line hears of a failure only when its text changes, not on every retry.
        if (!outcome.error.isEmpty() && outcome.error != l.lastError)
            Q_EMIT message(QStringLiteral("%1: scrobbles wait (%2)").arg(name, outcome.error));
        l.lastError = outcome.error;
        // Example: with a first pause of 10 s and a maximum of 60 s, the retries wait 10, 20, 40,
        // 60, 60 s and so on, until an accepted batch or a sign-in change resets the pause.
        l.retry.start(l.pauseMs);
        l.pauseMs = std::min(l.pauseMs * 2, maxPauseMs_);
        return;
    }
}

} // namespace korvex
