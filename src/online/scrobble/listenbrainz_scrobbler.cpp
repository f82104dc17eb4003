/*
 * Speaks to ListenBrainz with a user token. signIn validates a pasted token against
 * 1/validate-token and accepts it, storing "user\ntoken" in the SecretStore; restore reads that
 * value back. Now-playing and scrobble batches are JSON posts to 1/submit-listens carrying a
 * "Token" Authorization header built from token_. As with Last.fm, attempt_ drops answers that
 * belong to an earlier sign-in. A 401 on the current attempt signs the user out.
 */
#include "online/scrobble/listenbrainz_scrobbler.h"

#include "core/platform/secret_store.h"
#include "online/log.h"
#include "online/scrobble/scrobble_http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

namespace korvex {

namespace {

// The client name is always sent; the release name and duration only when known.
QJsonObject metadata(const ScrobbleTrack& t) {
    QJsonObject m;
    m.insert(QStringLiteral("artist_name"), t.artist);
    m.insert(QStringLiteral("track_name"), t.title);
    if (!t.album.isEmpty())
        m.insert(QStringLiteral("release_name"), t.album);
    QJsonObject info;
    info.insert(QStringLiteral("submission_client"), QStringLiteral("Korvex"));
    if (t.durationSeconds > 0)
        info.insert(QStringLiteral("duration"), t.durationSeconds);
    m.insert(QStringLiteral("additional_info"), info);
    return m;
}

// Now-playing listens carry no listened_at, so withTime is false for them.
QByteArray listens(const QString& type, const QList<ScrobbleTrack>& tracks, bool withTime) {
    QJsonArray payload;
    for (const ScrobbleTrack& t : tracks) {
        QJsonObject listen;
        if (withTime)
            listen.insert(QStringLiteral("listened_at"), t.startedAt);
        listen.insert(QStringLiteral("track_metadata"), metadata(t));
        payload.append(listen);
    }
    QJsonObject root;
    root.insert(QStringLiteral("listen_type"), type);
    root.insert(QStringLiteral("payload"), payload);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// "error" is preferred over "message"; a body that is not JSON gives an empty text.
QString serviceMessage(const QByteArray& body) {
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    const QString error = o.value(QStringLiteral("error")).toString();
    return error.isEmpty() ? o.value(QStringLiteral("message")).toString() : error;
}

} // namespace

ListenBrainzScrobbler::ListenBrainzScrobbler(ListenBrainzConfig config, SecretStore* secrets, QObject* parent)
    : ScrobbleService(parent), config_(std::move(config)), secrets_(secrets) {}

// Built from the current token_, so it is empty after signOut.
QByteArray ListenBrainzScrobbler::authorization() const {
    return "Token " + token_.toUtf8();
}

void ListenBrainzScrobbler::restore() {
    if (!secrets_ || state_ != State::SignedOut)
        return;
    state_ = State::Restoring;
    const quint64 attempt = ++attempt_;
    secrets_->read(secretService(), secretKey(), this, [this, attempt](const SecretStore::Result& r) {
        if (attempt != attempt_ || state_ != State::Restoring)
            return;
        // The split follows the same rule as Last.fm: "ann\nT1" gives user "ann" and token "T1",
        // and a newline first or last leaves the scrobbler signed out.
        const qsizetype nl = r.value.indexOf(u'\n');
        if (r.found && nl > 0 && nl + 1 < r.value.size()) {
            accept(r.value.left(nl), r.value.mid(nl + 1), false);
            return;
        }
        state_ = State::SignedOut;
    });
}

void ListenBrainzScrobbler::signIn(const QString& rawToken) {
    const QString token = rawToken.trimmed();
    // The surrounding whitespace is trimmed first, so a pasted " T1\n" is accepted, while a
    // newline or space inside the token is rejected. The state is left untouched.
    if (token.isEmpty() || token.contains(u'\n') || token.contains(u' ')) {
        QMetaObject::invokeMethod(this, [this] {
            Q_EMIT signInFailed(QStringLiteral("That is not a ListenBrainz token"));
        }, Qt::QueuedConnection);
        return;
    }
    state_ = State::Checking;
    const quint64 attempt = ++attempt_;
    ServiceRequest request;
    request.url = config_.url(QStringLiteral("1/validate-token"));
    // The candidate token is sent here, not token_, which still holds any previous sign-in.
    request.headers.append({"Authorization", "Token " + token.toUtf8()});
    request.transferTimeoutMs = config_.transferTimeoutMs;
    sendServiceRequest(request, this, [this, attempt, token](const ServiceReply& reply) {
        if (attempt != attempt_)
            return;
        const QJsonObject o = QJsonDocument::fromJson(reply.body).object();
        const QString user = o.value(QStringLiteral("user_name")).toString();
        // All four conditions must hold; the user name is stored joined by a newline, so it must
        // not contain one.
        if (reply.delivered && reply.status == 200 && o.value(QStringLiteral("valid")).toBool() &&
            !user.isEmpty() && !user.contains(u'\n')) {
            accept(user, token, true);
            return;
        }
        state_ = State::SignedOut;
        // A 200 with valid false and a 401 both mean an unknown token; other statuses are reported
        // by number.
        const QString reason =
            !reply.delivered ? QStringLiteral("ListenBrainz cannot be reached: %1").arg(reply.error)
            : reply.status == 200 || reply.status == 401
                ? QStringLiteral("ListenBrainz does not know this token")
                : QStringLiteral("ListenBrainz answered %1").arg(reply.status);
        qCInfo(lcOnline).noquote() << "ListenBrainz sign-in failed:" << reason;
        Q_EMIT signInFailed(reason);
    });
}

void ListenBrainzScrobbler::accept(const QString& user, const QString& token, bool store) {
    user_ = user;
    token_ = token;
    state_ = State::SignedIn;
    if (store && secrets_) {
        secrets_->write(secretService(), secretKey(), user + u'\n' + token, this,
                        [this](const SecretStore::Result& r) {
            if (r.inKeyring || noKeyringSaid_)
                return;
            noKeyringSaid_ = true;
            Q_EMIT noKeyring(QStringLiteral(
                "No keyring answers: the ListenBrainz token lasts until the player closes"));
        });
    }
    qCInfo(lcOnline).noquote() << "ListenBrainz user" << user_;
    Q_EMIT signInChanged();
}

void ListenBrainzScrobbler::signOut() {
    // Raising attempt_ drops a validation still in flight and any 401 from older requests.
    ++attempt_;
    const bool was = state_ == State::SignedIn;
    user_.clear();
    token_.clear();
    state_ = State::SignedOut;
    if (secrets_)
        secrets_->remove(secretService(), secretKey(), this, {});
    if (was)
        Q_EMIT signInChanged();
}

void ListenBrainzScrobbler::tokenRefused() {
    // Only a signed-in token is signed out, so a late 401 after signOut says nothing.
    if (state_ != State::SignedIn)
        return;
    qCWarning(lcOnline) << "ListenBrainz refused the token";
    signOut();
    Q_EMIT message(QStringLiteral("ListenBrainz refused the token; enter it again to go on scrobbling"));
}

void ListenBrainzScrobbler::sendNowPlaying(const ScrobbleTrack& track) {
    if (!isSignedIn())
        return;
    ServiceRequest request;
    request.url = config_.url(QStringLiteral("1/submit-listens"));
    request.verb = "POST";
    request.contentType = "application/json";
    request.headers.append({"Authorization", authorization()});
    request.body = listens(QStringLiteral("playing_now"), {track}, false);
    request.transferTimeoutMs = config_.transferTimeoutMs;
    const quint64 attempt = attempt_;
    sendServiceRequest(request, this, [this, attempt](const ServiceReply& reply) {
        // Only a 401 on the current token signs the user out; other failures of now playing are
        // ignored.
        if (attempt == attempt_ && reply.delivered && reply.status == 401)
            tokenRefused();
    });
}

void ListenBrainzScrobbler::submit(const QList<ScrobbleTrack>& batch,
                                   std::function<void(const SubmitOutcome&)> done) {
    ServiceRequest request;
    request.url = config_.url(QStringLiteral("1/submit-listens"));
    request.verb = "POST";
    request.contentType = "application/json";
    request.headers.append({"Authorization", authorization()});
    // mid returns the whole list when it is shorter than the limit. One track is sent as "single";
    // more, or none, is sent as "import".
    const QList<ScrobbleTrack> tracks = batch.mid(0, kBatchLimit);
    request.body = listens(tracks.size() == 1 ? QStringLiteral("single") : QStringLiteral("import"),
                           tracks, true);
    request.transferTimeoutMs = config_.transferTimeoutMs;
    const quint64 attempt = attempt_;
    sendServiceRequest(request, this, [this, attempt, done = std::move(done)](const ServiceReply& reply) {
        SubmitOutcome out;
        // Undelivered and non-401 failures are kept (Retry); only a 200 drops the batch as
        // Accepted, and a 401 drops it as SignedOut.
        if (!reply.delivered) {
            out.kind = SubmitOutcome::Kind::Retry;
            out.error = reply.error;
        } else if (reply.status == 200) {
            out.kind = SubmitOutcome::Kind::Accepted;
        } else if (reply.status == 401) {
            out.kind = SubmitOutcome::Kind::SignedOut;
            out.error = serviceMessage(reply.body);
            if (attempt == attempt_)
                tokenRefused();
        } else {
            // 429 and 5xx pass; a 400 says something in the batch is wrong, which the user
            // is told, and the batch is kept rather than lost.
            out.kind = SubmitOutcome::Kind::Retry;
            const QString why = serviceMessage(reply.body);
            // Only 400 and 403 carry a message for the user; 429 and 5xx retry with an empty
            // error.
            out.error = reply.status == 400 || reply.status == 403
                            ? QStringLiteral("ListenBrainz refused the listens: %1").arg(why)
                            : QString();
            qCInfo(lcOnline).noquote() << "ListenBrainz answered" << reply.status << why;
        }
        done(out);
    });
}

} // namespace korvex
