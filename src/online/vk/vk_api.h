// The VK method API: every call of the VK pages goes through here. Calls are asynchronous and
// go out one at a time in the order they are made (VK counts requests per second); a call on a
// lane replaces the queued or running call of that lane, and a replaced call's late reply is
// dropped. Replies are read by member name by the callers; this layer only unwraps
// "response" or turns "error" into a VkError.
//
// Threads: the UI thread only (the access manager and the callbacks live there).
#pragma once
#include "online/vk/vk_config.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class QNetworkReply;
class QTimer;

namespace korvex {

class VkSession;

struct VkError {
    enum class Kind {
        None,
        NotSignedIn, // no token, and signing in did not give one
        Network,     // no connection, TLS refused, transfer broken off or stalled
        Http,        // a status other than 2xx
        TooLarge,    // the reply passed the size cap
        NotJson,     // the body is not a JSON object with "response" or "error"
        Api,         // VK's own error reply: `code` and `message` say which
        Cancelled,   // replaced by a newer call of the same lane, or cancelled
    };
    Kind kind = Kind::None;
    int code = 0;    // VK's error_code for Api; the HTTP status for Http
    QString message; // for the status line; never holds the token

    // VK's error codes the layer acts on itself.
    static constexpr int kTokenInvalid = 5;
    static constexpr int kTooManyRequests = 6;
    static constexpr int kCaptcha = 14;
};

struct VkReply {
    bool ok = false;
    // "response" of the reply: an array (users.get, audio.getPopular) or an object (most
    // lists: "items" and "count"), or a bare number (audio.getCount).
    QJsonValue response;
    VkError error;
    // The array of items: `response` itself when it is an array, else `response.items`
    // (empty when neither holds one).
    QJsonArray items() const;
};

// Name and value pairs in the order they are sent. Values are plain text: the layer
// percent-encodes each one on its own.
using VkParams = QList<QPair<QString, QString>>;

class VkApi : public QObject {
    Q_OBJECT
public:
    enum class Verb { Get, Post };

    // `session` gives the token and signs in again when VK says the token is no longer valid.
    VkApi(VkConfig config, VkSession* session, QObject* parent = nullptr);
    ~VkApi() override;

    const VkConfig& config() const { return config_; }

    // Queues a call of `method` ("audio.get"). The layer adds "v" (the configured API version,
    // unless `params` has one) and "access_token" last. GET puts the parameters into the query,
    // POST into an application/x-www-form-urlencoded body.
    // `lane`: empty, the call is never replaced (per-row commands); otherwise a newer call on
    // the same lane cancels this one (its callback gets Cancelled).
    // `done` runs once on the UI thread, never inside this call, and not at all when `context`
    // is gone by then.
    // Error handling before `done`: VK error 5 signs in again once and repeats the call; error 6
    // repeats it after a pause, up to three times; everything else reaches `done` as it is.
    // Returns the call's serial number.
    quint64 call(const QString& method, const VkParams& params, Verb verb, const QString& lane,
                 QObject* context, std::function<void(const VkReply&)> done);
    // The same with the verb the method uses on VK (GET for audio.getCount, users.get,
    // friends.get, video.get and video.delete; POST for the rest).
    quint64 call(const QString& method, const VkParams& params, const QString& lane,
                 QObject* context, std::function<void(const VkReply&)> done);
    static Verb verbOf(const QString& method);

    // Cancels the queued and running calls of a lane (empty: all); their callbacks get
    // Cancelled.
    void cancel(const QString& lane = {});
    // Calls queued or running.
    int pending() const;

    // Pause before a call refused with "too many requests" is repeated (tests shorten it).
    void setRetryPauseMs(int ms) { retryPauseMs_ = ms; }
    // The largest reply read; a larger one fails with TooLarge.
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }

    // Application/x-www-form-urlencoded text of `params`, each name and value percent-encoded
    // on its own (UTF-8; a blank as %20, never '+').
    static QByteArray encodeParams(const VkParams& params);

Q_SIGNALS:
    // A call failed in a way the status line should name (everything but Cancelled); the
    // callback has had the same error. The text never holds the token.
    void failed(const korvex::VkError& error);

private:
    struct Call {
        quint64 serial = 0;
        QString method;
        VkParams params;
        Verb verb = Verb::Post;
        QString lane;
        QPointer<QObject> context;
        std::function<void(const VkReply&)> done;
        bool hasContext = false;
        int tooManyRetries = 0;
        bool signedInAgain = false;
    };
    void pump();
    void send(Call call);
    void finish(Call& call, const VkReply& reply);
    void onFinished();

    VkConfig config_;
    QPointer<VkSession> session_;
    std::deque<Call> queue_;
    Call running_;
    bool busy_ = false;
    bool waitingForSignIn_ = false;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool tooLarge_ = false;
    QTimer* retryTimer_ = nullptr;
    quint64 nextSerial_ = 1;
    int retryPauseMs_ = 1000;
    qint64 maxReplyBytes_ = 16 * 1024 * 1024;
};

} // namespace korvex
