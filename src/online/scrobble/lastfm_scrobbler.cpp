/*
 * Speaks to Last.fm through signed calls (call and read) and keeps a sign-in state machine:
 * SignedOut, then WaitingForToken, then WaitingForApproval, which polls auth.getSession, then
 * SignedIn; Restoring is used to reload a stored session. Every asynchronous answer captures
 * attempt_ and is dropped when the value has changed, so cancelling, signing out or starting again
 * silences older replies. The session is kept in the SecretStore as "user\nkey". Now-playing and
 * batch scrobbles use the session key; an error 9 signs the user out.
 */
#include "online/scrobble/lastfm_scrobbler.h"

#include "core/platform/secret_store.h"
#include "online/log.h"
#include "online/scrobble/scrobble_http.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>

namespace korvex {

namespace {

// Used both for the POST body and for the query of the authorisation page; a space becomes %20.
QString formEncoded(const QString& v) {
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}

// Last.fm writes numbers in its JSON now as numbers, now as strings.
int number(const QJsonValue& v) {
    // "14" and 14 both give 14; a string that is not a number, or a missing value, gives 0.
    return v.isString() ? v.toString().toInt() : v.toInt();
}

QString textOf(const QJsonValue& v) {
    // Accepts either {"#text": "…"} or a plain string.
    return v.isObject() ? v.toObject().value(QStringLiteral("#text")).toString() : v.toString();
}

} // namespace

LastFmScrobbler::LastFmScrobbler(LastFmConfig config, SecretStore* secrets, QObject* parent)
    : ScrobbleService(parent), config_(std::move(config)), secrets_(secrets) {
    // Single-shot: each poll is started again only after an answer, so no more than one
    // auth.getSession is in flight.
    poll_.setSingleShot(true);
    connect(&poll_, &QTimer::timeout, this, &LastFmScrobbler::pollSession);
}

void LastFmScrobbler::setApprovalPolling(int intervalMs, int giveUpMs) {
    pollIntervalMs_ = intervalMs;
    giveUpMs_ = giveUpMs;
}

void LastFmScrobbler::call(const QString& method, Params params, bool post,
                           std::function<void(const Answer&)> done) {
    // The signature covers the parameters plus method and api_key; format and api_sig itself are
    // added after it is computed and so are not signed.
    Params signedParams = params;
    signedParams.append({QStringLiteral("method"), method});
    signedParams.append({QStringLiteral("api_key"), config_.apiKey});
    params.append({QStringLiteral("api_sig"), config_.signature(signedParams)});
    params.append({QStringLiteral("format"), QStringLiteral("json")});

    ServiceRequest request;
    request.transferTimeoutMs = config_.transferTimeoutMs;
    if (post) {
        // The body starts with method and api_key, then carries every parameter, including api_sig
        // and format, with each name and value form-encoded.
        QByteArray body = "method=" + formEncoded(method).toLatin1() + "&api_key=" + formEncoded(config_.apiKey).toLatin1();
        for (const auto& [name, value] : params)
            body += '&' + formEncoded(name).toLatin1() + '=' + formEncoded(value).toLatin1();
        request.url = config_.apiBase;
        request.verb = "POST";
        request.body = body;
        request.contentType = "application/x-www-form-urlencoded";
    } else {
        request.url = config_.methodUrl(method, params);
    }
    sendServiceRequest(request, this, [method, done = std::move(done)](const ServiceReply& reply) {
        const Answer a = read(reply);
        if (!a.delivered)
            qCInfo(lcOnline).noquote() << "Last.fm" << method << "failed:" << reply.error;
        else if (a.code != 0)
            qCInfo(lcOnline).noquote() << "Last.fm" << method << "error" << a.code << a.message;
        done(a);
    });
}

// A reply that never arrived keeps code 0 and carries the transport error in `message`. A body
// holding "error" sets the code, with 0 raised to -1 so that an error is never read as success. A
// status outside 2xx, or a body that is not a JSON object, gives -1. Example: a 502 with an HTML
// page gives code -1 and "HTTP status 502"; a 200 with {"error":"14"} gives 14.
LastFmScrobbler::Answer LastFmScrobbler::read(const ServiceReply& reply) {
    Answer a;
    a.delivered = reply.delivered;
    a.status = reply.status;
    if (!reply.delivered) {
        a.message = reply.error;
        return a;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    a.body = doc.object();
    if (a.body.contains(QStringLiteral("error"))) {
        a.code = number(a.body.value(QStringLiteral("error")));
        a.message = a.body.value(QStringLiteral("message")).toString();
        if (a.code == 0)
            a.code = -1;
    } else if (reply.status < 200 || reply.status >= 300 || !doc.isObject()) {
        // A proxy's or a load balancer's page: nothing Last.fm said.
        a.code = -1;
        a.message = QStringLiteral("HTTP status %1").arg(reply.status);
    }
    return a;
}

// ---- the account ---------------------------------------------------------------------------

void LastFmScrobbler::restore() {
    // Only a signed-out scrobbler with a store restores, so a reload cannot overwrite a sign-in
    // that is in progress or finished.
    if (!secrets_ || state_ != State::SignedOut)
        return;
    state_ = State::Restoring;
    const quint64 attempt = ++attempt_;
    secrets_->read(secretService(), secretKey(), this, [this, attempt](const SecretStore::Result& r) {
        // A sign-in or sign-out started during the read changes attempt_ or state_, and this
        // answer is then ignored.
        if (attempt != attempt_ || state_ != State::Restoring)
            return;
        const qsizetype nl = r.value.indexOf(u'\n');
        // The newline must be neither first nor last: "ann\nK1" gives user "ann" and key "K1",
        // while "\nK1" or "ann\n" leaves the scrobbler signed out. store=false avoids writing the
        // same value back.
        if (r.found && nl > 0 && nl + 1 < r.value.size()) {
            accept(r.value.left(nl), r.value.mid(nl + 1), false);
            return;
        }
        state_ = State::SignedOut;
    });
}

void LastFmScrobbler::signIn() {
    // Another call while a sign-in is pending is ignored; from SignedIn or Restoring a new
    // authorisation begins.
    if (state_ == State::WaitingForToken || state_ == State::WaitingForApproval)
        return;
    if (!config_.canSign()) {
        // Queued, so signInFailed is never emitted inside the signIn call itself.
        QMetaObject::invokeMethod(this, [this] {
            fail(QStringLiteral("Last.fm is not set up: no application key and secret in zunosys/services.ini"));
        }, Qt::QueuedConnection);
        return;
    }
    state_ = State::WaitingForToken;
    const quint64 attempt = ++attempt_;
    call(QStringLiteral("auth.getToken"), {}, false, [this, attempt](const Answer& a) {
        if (attempt != attempt_)
            return;
        const QString token = a.body.value(QStringLiteral("token")).toString();
        // A successful answer without a token also counts as a refusal.
        if (!a.delivered || a.code != 0 || token.isEmpty()) {
            fail(a.delivered ? QStringLiteral("Last.fm refused the sign-in: %1").arg(a.message)
                             : QStringLiteral("Last.fm cannot be reached: %1").arg(a.message));
            return;
        }
        token_ = token;
        state_ = State::WaitingForApproval;
        QUrl page = config_.webUrl(QStringLiteral("api/auth/"));
        page.setQuery(QStringLiteral("api_key=") + formEncoded(config_.apiKey) + QStringLiteral("&token=") +
                          formEncoded(token),
                      QUrl::StrictMode);
        if (browser_)
            browser_(page);
        // Both the polling and the give-up clock start once the browser has been asked to open the
        // page.
        pollStarted_ = QDateTime::currentMSecsSinceEpoch();
        poll_.start(pollIntervalMs_);
    });
}

void LastFmScrobbler::pollSession() {
    if (state_ != State::WaitingForApproval)
        return;
    // Not incremented: the poll belongs to the sign-in already under way.
    const quint64 attempt = attempt_;
    call(QStringLiteral("auth.getSession"), {{QStringLiteral("token"), token_}}, false,
         [this, attempt](const Answer& a) {
        if (attempt != attempt_ || state_ != State::WaitingForApproval)
            return;
        const QJsonObject session = a.body.value(QStringLiteral("session")).toObject();
        const QString key = session.value(QStringLiteral("key")).toString();
        const QString name = session.value(QStringLiteral("name")).toString();
        // The name and key are stored joined by a newline, so either one containing a newline
        // would not split back correctly on restore.
        if (a.delivered && a.code == 0 && !key.isEmpty() && !key.contains(u'\n') && !name.contains(u'\n')) {
            accept(name, key, true);
            return;
        }
        if (a.code == kTokenExpired) {
            fail(QStringLiteral("The Last.fm authorisation expired; sign in again"));
            return;
        }
        // Not approved yet (error 14), or the network failed for a moment: ask again, up to
        // the time the user is given.
        const bool waiting = !a.delivered || a.code == kTokenNotAuthorised || isTransient(a.code);
        if (!waiting) {
            fail(QStringLiteral("Last.fm refused the sign-in: %1").arg(a.message));
            return;
        }
        // With the defaults of 3000 ms and 600000 ms, this allows about 200 polls before giving
        // up.
        if (QDateTime::currentMSecsSinceEpoch() - pollStarted_ >= giveUpMs_) {
            fail(QStringLiteral("The Last.fm authorisation was not approved in time"));
            return;
        }
        poll_.start(pollIntervalMs_);
    });
}

void LastFmScrobbler::cancelSignIn() {
    if (state_ != State::WaitingForToken && state_ != State::WaitingForApproval)
        return;
    // Raising attempt_ drops the getToken or getSession answer still in flight; the empty reason
    // marks the failure as a cancellation.
    ++attempt_;
    poll_.stop();
    token_.clear();
    state_ = State::SignedOut;
    Q_EMIT signInFailed(QString());
}

void LastFmScrobbler::accept(const QString& user, const QString& key, bool store) {
    poll_.stop();
    token_.clear();
    user_ = user;
    sessionKey_ = key;
    state_ = State::SignedIn;
    // Only a new authorisation is stored. A write that reaches no keyring is announced once per
    // scrobbler, and the session then lives in memory only.
    if (store && secrets_) {
        secrets_->write(secretService(), secretKey(), user + u'\n' + key, this,
                        [this](const SecretStore::Result& r) {
            if (r.inKeyring || noKeyringSaid_)
                return;
            noKeyringSaid_ = true;
            Q_EMIT noKeyring(QStringLiteral(
                "No keyring answers: the Last.fm sign-in lasts until the player closes"));
        });
    }
    qCInfo(lcOnline).noquote() << "signed in to Last.fm as" << user_;
    Q_EMIT signInChanged();
}

void LastFmScrobbler::fail(const QString& reason) {
    poll_.stop();
    token_.clear();
    state_ = State::SignedOut;
    qCInfo(lcOnline).noquote() << "Last.fm sign-in failed:" << reason;
    Q_EMIT signInFailed(reason);
}

void LastFmScrobbler::signOut() {
    ++attempt_;
    poll_.stop();
    // signInChanged is emitted only when leaving SignedIn, but the stored secret is removed in
    // every case.
    const bool was = state_ == State::SignedIn;
    user_.clear();
    sessionKey_.clear();
    token_.clear();
    state_ = State::SignedOut;
    if (secrets_)
        secrets_->remove(secretService(), secretKey(), this, {});
    if (was)
        Q_EMIT signInChanged();
}

void LastFmScrobbler::sessionRefused(const QString& message) {
    // Refusals that arrive after the user has signed out, or during a new sign-in, are ignored.
    if (state_ != State::SignedIn)
        return;
    qCWarning(lcOnline).noquote() << "Last.fm refused the session:" << message;
    signOut();
    Q_EMIT this->message(QStringLiteral("Last.fm signed the player out (%1); sign in again to go on scrobbling")
                             .arg(message.isEmpty() ? QStringLiteral("invalid session") : message));
}

// ---- scrobbling ----------------------------------------------------------------------------

LastFmScrobbler::Params LastFmScrobbler::trackParams(const ScrobbleTrack& t, const QString& suffix) const {
    // Album and duration are omitted when empty or not positive; the suffix is "" for now playing
    // and "[i]" for a batch.
    Params p;
    p.append({QStringLiteral("artist") + suffix, t.artist});
    p.append({QStringLiteral("track") + suffix, t.title});
    if (!t.album.isEmpty())
        p.append({QStringLiteral("album") + suffix, t.album});
    if (t.durationSeconds > 0)
        p.append({QStringLiteral("duration") + suffix, QString::number(t.durationSeconds)});
    return p;
}

void LastFmScrobbler::sendNowPlaying(const ScrobbleTrack& track) {
    if (!isSignedIn())
        return;
    Params p = trackParams(track, QString());
    p.append({QStringLiteral("sk"), sessionKey_});
    const quint64 attempt = attempt_;
    call(QStringLiteral("track.updateNowPlaying"), p, true, [this, attempt](const Answer& a) {
        // Only error 9 on the current session is acted on; other failures of now playing are only
        // logged by call.
        if (attempt == attempt_ && a.code == kInvalidSession)
            sessionRefused(a.message);
    });
}

void LastFmScrobbler::submit(const QList<ScrobbleTrack>& batch,
                             std::function<void(const SubmitOutcome&)> done) {
    Params p;
    // Items past kBatchLimit are not sent in this call; item 0 is sent as artist[0], track[0],
    // timestamp[0] and so on.
    for (int i = 0; i < batch.size() && i < kBatchLimit; ++i) {
        const QString suffix = u'[' + QString::number(i) + u']';
        p.append(trackParams(batch[i], suffix));
        p.append({QStringLiteral("timestamp") + suffix, QString::number(batch[i].startedAt)});
    }
    p.append({QStringLiteral("sk"), sessionKey_});
    const quint64 attempt = attempt_;
    call(QStringLiteral("track.scrobble"), p, true, [this, attempt, done = std::move(done)](const Answer& a) {
        SubmitOutcome out;
        out.error = a.message;
        // The batch is kept (Retry) when the reply did not arrive, when the whole call was
        // refused, or when the answer has no scrobbles object. It is dropped as SignedOut on error
        // 9. Otherwise it is Accepted.
        if (!a.delivered) {
            out.kind = SubmitOutcome::Kind::Retry;
        } else if (a.code == kInvalidSession) {
            out.kind = SubmitOutcome::Kind::SignedOut;
            if (attempt == attempt_)
                sessionRefused(a.message);
        } else if (a.code != 0) {
            // 11, 16, 29 pass by themselves; any other refusal of the whole batch (a wrong
            // key or secret) is kept too, and said, rather than dropped.
            out.kind = SubmitOutcome::Kind::Retry;
            // The text is prefixed only for positive codes that are not transient; code 6, for
            // example, gives "Last.fm error 6: …", while -1 keeps the "HTTP status" text from
            // read.
            if (!isTransient(a.code) && a.code > 0)
                out.error = QStringLiteral("Last.fm error %1: %2").arg(a.code).arg(a.message);
        } else if (!a.body.value(QStringLiteral("scrobbles")).isObject()) {
            out.kind = SubmitOutcome::Kind::Retry;
            out.error = QStringLiteral("Last.fm answered without the scrobbles");
        } else {
            out.kind = SubmitOutcome::Kind::Accepted;
            const QJsonValue list = a.body.value(QStringLiteral("scrobbles")).toObject().value(QStringLiteral("scrobble"));
            // A single scrobble may come back as an object rather than an array, so it is wrapped
            // to be handled the same way.
            const QJsonArray items = list.isArray() ? list.toArray() : QJsonArray{list};
            for (const QJsonValue& v : items) {
                const QJsonObject s = v.toObject();
                const QJsonObject ignored = s.value(QStringLiteral("ignoredMessage")).toObject();
                // An item with no ignoredMessage code, or code 0, was taken. Any other item is
                // listed as ignored, but the batch still counts as Accepted.
                const int code = number(ignored.value(QStringLiteral("code")));
                if (code == 0)
                    continue;
                out.ignored.append(QStringLiteral("%1 - %2: %3 (code %4)")
                                       .arg(textOf(s.value(QStringLiteral("artist"))),
                                            textOf(s.value(QStringLiteral("track"))),
                                            ignored.value(QStringLiteral("#text")).toString())
                                       .arg(code));
            }
        }
        done(out);
    });
}

} // namespace korvex
