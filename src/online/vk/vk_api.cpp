/*
 * Runs VK method calls one at a time from a FIFO queue. call() appends a call and schedules
 * pump(); pump() starts the front call once nothing is running, no sign-in is awaited and no retry
 * pause runs. send() adds the version and token and issues a GET or POST, and onFinished() turns
 * the reply into a VkReply. A refused token puts the call back at the front and waits for a new
 * sign-in, while "too many requests" puts it back after a doubling pause. finish() reports every
 * failure but Cancelled through failed() and then runs the callback unless its context object is
 * gone.
 */
#include "online/vk/vk_api.h"

#include "online/log.h"
#include "online/network_access.h"
#include "online/vk/vk_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTimer>

namespace korvex {

namespace {

// A call refused with error 6 is repeated at most three times, after pauses of 1, 2 and 4 times
// retryPauseMs_; a fourth refusal reaches the callback as it is.
constexpr int kMaxTooManyRetries = 3;

VkError makeError(VkError::Kind kind, int code, const QString& message) {
    VkError e;
    e.kind = kind;
    e.code = code;
    e.message = message;
    return e;
}

// Qt's network error texts name the address, and a GET's address holds the token.
QString networkErrorText(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the server refused the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the server was not found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the server did not answer in time");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the server's certificate is not trusted");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the connection broke off");
    // Any other error is named only by its enum number, so no Qt text, and therefore no address,
    // reaches the message.
    default:
        return QStringLiteral("network error %1").arg(int(error));
    }
}

} // namespace

// A bare number or string gives an empty array, because toObject() of a non-object is empty.
QJsonArray VkReply::items() const {
    if (response.isArray())
        return response.toArray();
    return response.toObject().value(QLatin1String("items")).toArray();
}

VkApi::VkApi(VkConfig config, VkSession* session, QObject* parent)
    : QObject(parent), config_(std::move(config)), session_(session), retryTimer_(new QTimer(this)) {
    // Single shot: the pause ends once, and pump() refuses to send while it is running.
    retryTimer_->setSingleShot(true);
    connect(retryTimer_, &QTimer::timeout, this, &VkApi::pump);
    if (session_) {
        connect(session_, &VkSession::signedIn, this, [this] {
            // Sign-ins this object did not ask for (waitingForSignIn_ false) are ignored.
            if (!waitingForSignIn_)
                return;
            waitingForSignIn_ = false;
            pump();
        });
        connect(session_, &VkSession::signInFailed, this, [this](const QString& reason) {
            if (!waitingForSignIn_)
                return;
            waitingForSignIn_ = false;
            // Nothing queued can go without a token.
            std::deque<Call> calls;
            // The queue is swapped out first, so a callback that makes a new call adds it to the
            // fresh queue rather than to the one being walked; that call's scheduled pump may
            // start a new sign-in.
            calls.swap(queue_);
            for (Call& c : calls) {
                VkReply r;
                r.error = makeError(VkError::Kind::NotSignedIn, 0,
                                    reason.isEmpty() ? QStringLiteral("not signed in to VK") : reason);
                finish(c, r);
            }
        });
    }
}

VkApi::~VkApi() {
    // The reply is disconnected before abort, because abort makes it emit finished and onFinished
    // must not run during destruction; callbacks of queued calls are never run.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

VkApi::Verb VkApi::verbOf(const QString& method) {
    // Any method not in this set goes by POST, audio.get for example; the set is built once, on
    // first use.
    static const QSet<QString> gets = {QStringLiteral("audio.getCount"), QStringLiteral("users.get"),
                                       QStringLiteral("friends.get"), QStringLiteral("video.get"),
                                       QStringLiteral("video.delete")};
    return gets.contains(method) ? Verb::Get : Verb::Post;
}

// Pairs are joined with '&' in list order, and an empty list gives an empty array: ("q", "AC/DC
// rock") becomes "q=AC%2FDC%20rock".
QByteArray VkApi::encodeParams(const VkParams& params) {
    QByteArray out;
    for (const auto& p : params) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
    }
    return out;
}

quint64 VkApi::call(const QString& method, const VkParams& params, const QString& lane,
                    QObject* context, std::function<void(const VkReply&)> done) {
    return call(method, params, verbOf(method), lane, context, std::move(done));
}

quint64 VkApi::call(const QString& method, const VkParams& params, Verb verb, const QString& lane,
                    QObject* context, std::function<void(const VkReply&)> done) {
    // The lane is cancelled before the push, so the new call is never among the calls cancelled.
    if (!lane.isEmpty())
        cancel(lane);
    Call c;
    c.serial = nextSerial_++;
    c.method = method;
    c.params = params;
    c.verb = verb;
    c.lane = lane;
    c.context = context;
    c.hasContext = context != nullptr;
    c.done = std::move(done);
    queue_.push_back(std::move(c));
    // The pump is queued, so done never runs inside call(), and calls made in the same turn all
    // queue before the first one is sent; extra pump runs return at once.
    QMetaObject::invokeMethod(this, &VkApi::pump, Qt::QueuedConnection);
    // The call just pushed is at the back, whatever pump later does with the queue.
    return queue_.back().serial;
}

void VkApi::cancel(const QString& lane) {
    // An empty lane matches every queued call.
    std::deque<Call> cancelled;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (lane.isEmpty() || it->lane == lane) {
            cancelled.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // For the running call of the lane, the reply is disconnected before abort so that onFinished
    // never sees it, and a queued pump starts the next call.
    if (busy_ && (lane.isEmpty() || running_.lane == lane)) {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
            reply_->deleteLater();
        }
        reply_ = nullptr;
        retryTimer_->stop();
        busy_ = false;
        cancelled.push_back(std::move(running_));
        running_ = Call{};
        QMetaObject::invokeMethod(this, &VkApi::pump, Qt::QueuedConnection);
    }
    // The callers hear of it from the event loop, never inside the call that replaced them.
    for (Call& c : cancelled) {
        // The lambda is mutable because finish() takes the call by non-const reference.
        QMetaObject::invokeMethod(this, [this, c = std::move(c)]() mutable {
            VkReply r;
            r.error = makeError(VkError::Kind::Cancelled, 0, QStringLiteral("replaced"));
            finish(c, r);
        }, Qt::QueuedConnection);
    }
}

int VkApi::pending() const {
    // A call waiting out a "too many requests" pause or a sign-in sits in queue_ and is counted
    // there.
    return int(queue_.size()) + (busy_ ? 1 : 0);
}

void VkApi::pump() {
    // Only one call is on the wire at a time; while a sign-in or a retry pause runs, calls wait in
    // queue_.
    if (busy_ || waitingForSignIn_ || retryTimer_->isActive() || queue_.empty())
        return;
    if (!session_ || session_->token().isEmpty()) {
        // Without a session, each queued call fails on its own turn of the event loop, front
        // first.
        if (!session_) {
            Call c = std::move(queue_.front());
            queue_.pop_front();
            VkReply r;
            r.error = makeError(VkError::Kind::NotSignedIn, 0, QStringLiteral("not signed in to VK"));
            finish(c, r);
            QMetaObject::invokeMethod(this, &VkApi::pump, Qt::QueuedConnection);
            return;
        }
        // The signedIn or signInFailed handler above clears this flag and then resumes or fails
        // the queue.
        waitingForSignIn_ = true;
        session_->signIn();
        return;
    }
    Call c = std::move(queue_.front());
    queue_.pop_front();
    send(std::move(c));
}

// The parameters are copied, so the stored call keeps them free of version and token; a repeat
// after a new sign-in then gets the fresh token appended.
void VkApi::send(Call call) {
    busy_ = true;
    running_ = std::move(call);
    body_.clear();
    tooLarge_ = false;

    VkParams params = running_.params;
    bool hasVersion = false;
    // A "v" already in params wins; otherwise the configured version is added, unless it is empty.
    for (const auto& p : params)
        hasVersion = hasVersion || p.first == u"v";
    if (!hasVersion && !config_.apiVersion.isEmpty())
        params.append({QStringLiteral("v"), config_.apiVersion});
    params.append({QStringLiteral("access_token"), session_->token()});
    const QByteArray encoded = encodeParams(params);

    QUrl url = config_.methodUrl(running_.method);
    QNetworkReply* reply = nullptr;
    if (running_.verb == Verb::Get) {
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
        QNetworkRequest request = webRequest(url, config_.transferTimeoutMs);
        request.setRawHeader("Accept", "application/json");
        reply = networkAccess().get(request);
    } else {
        QNetworkRequest request = webRequest(url, config_.transferTimeoutMs);
        request.setRawHeader("Accept", "application/json");
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        reply = networkAccess().post(request, encoded);
    }
    reply_ = reply;
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        // Data from a reply that is no longer current, or that arrives after the cap was passed,
        // is dropped.
        if (reply != reply_ || tooLarge_)
            return;
        body_.append(reply->readAll());
        // Past maxReplyBytes_ the transfer is aborted; the finished signal that follows reaches
        // onFinished, which reports TooLarge.
        if (body_.size() > maxReplyBytes_) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &VkApi::onFinished);
}

void VkApi::onFinished() {
    // A finished signal from anything but the current reply is ignored.
    QNetworkReply* reply = reply_;
    if (!reply || sender() != reply)
        return;
    reply_ = nullptr;
    reply->deleteLater();
    // The rest of the body is read unless the cap was already passed.
    if (!tooLarge_)
        body_.append(reply->readAll());
    busy_ = false;
    Call call = std::move(running_);
    running_ = Call{};

    VkReply r;
    // Status 0 means no HTTP status arrived, as with a refused connection, so the transfer check
    // below decides that case.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // The checks run in order: size cap, HTTP status, transfer, and only then JSON.
    if (tooLarge_) {
        r.error = makeError(VkError::Kind::TooLarge, 0, QStringLiteral("the answer from VK is too large"));
    } else if (status != 0 && (status < 200 || status >= 300)) {
        r.error = makeError(VkError::Kind::Http, status, QStringLiteral("VK answered with status %1").arg(status));
    } else if (reply->error() != QNetworkReply::NoError || (known && body_.size() != announced)) {
        const auto err = reply->error() == QNetworkReply::NoError ? QNetworkReply::RemoteHostClosedError
                                                                  : reply->error();
        r.error = makeError(VkError::Kind::Network, int(err), networkErrorText(err));
    } else {
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(body_, &perr);
        const QJsonObject root = doc.object();
        // root is only used after this check confirms the document is an object.
        if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
            r.error = makeError(VkError::Kind::NotJson, 0, QStringLiteral("VK's answer could not be read"));
        } else if (root.contains(QLatin1String("error"))) {
            const QJsonObject e = root.value(QLatin1String("error")).toObject();
            const int code = e.value(QLatin1String("error_code")).toInt();
            const QString msg = e.value(QLatin1String("error_msg")).toString();
            r.error = makeError(VkError::Kind::Api, code,
                                msg.isEmpty() ? QStringLiteral("VK error %1").arg(code)
                                              : QStringLiteral("VK: %1").arg(msg));
        } else if (root.contains(QLatin1String("response"))) {
            r.ok = true;
            r.response = root.value(QLatin1String("response"));
        } else {
            r.error = makeError(VkError::Kind::NotJson, 0, QStringLiteral("VK's answer holds no response"));
        }
    }
    body_.clear();

    if (r.error.kind == VkError::Kind::Api && r.error.code == VkError::kTokenInvalid &&
        !call.signedInAgain && session_) {
        // The token expired or was revoked: one new sign-in, then the call once more.
        qCInfo(lcOnline) << "VK refused the token; signing in again for" << call.method;
        call.signedInAgain = true;
        // The call goes back to the front so it runs before any later call, with the new token
        // that send() appends; signedInAgain keeps it to one new sign-in.
        queue_.push_front(std::move(call));
        waitingForSignIn_ = true;
        session_->signInAgain();
        return;
    }
    if (r.error.kind == VkError::Kind::Api && r.error.code == VkError::kTooManyRequests &&
        call.tooManyRetries < kMaxTooManyRetries) {
        ++call.tooManyRetries;
        queue_.push_front(std::move(call));
        // The pause doubles with each retry: with the default 1000 ms it is 1000, then 2000, then
        // 4000, and pump() runs when the timer fires.
        retryTimer_->start(retryPauseMs_ * (1 << (queue_.front().tooManyRetries - 1)));
        return;
    }
    // The callback may queue new calls; pump() then sends the next call right away, and their own
    // queued pumps return because busy_ is set.
    finish(call, r);
    pump();
}

void VkApi::finish(Call& call, const VkReply& reply) {
    // failed is emitted before the callback, for every error except Cancelled.
    if (!reply.ok && reply.error.kind != VkError::Kind::Cancelled) {
        qCInfo(lcOnline) << "VK call" << call.method << "failed:" << reply.error.message;
        Q_EMIT failed(reply.error);
    }
    // A call made with a context runs its callback only while that object lives; a call made
    // without one always runs it.
    if (call.hasContext && !call.context)
        return;
    if (call.done)
        call.done(reply);
}

} // namespace korvex
