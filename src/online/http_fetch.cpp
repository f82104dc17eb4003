/*
 * Sends a GET through the shared network access and builds a single HttpResult for done. Two
 * lambdas on the reply share the body buffer and the tooLarge flag through shared pointers. The
 * readyRead lambda collects the bytes and enforces maxBytes; the finished lambda drains the rest
 * and sorts out the outcome. Both are bound to context, and the reply is aborted when context is
 * destroyed.
 */
#include "online/http_fetch.h"

#include "online/log.h"
#include "online/network_access.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace korvex {

QNetworkReply* fetchUrl(const QUrl& url, const FetchOptions& options, QObject* context,
                        std::function<void(const HttpResult&)> done, const QByteArray& accept) {
    if (!isWebUrl(url)) {
        HttpResult refused;
        refused.error = QStringLiteral("Not a web address: %1").arg(url.toDisplayString());
        // The refusal is queued on context, so done never runs inside fetchUrl.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), refused] { done(refused); }, Qt::QueuedConnection);
        return nullptr;
    }

    QNetworkRequest request = webRequest(url, options.transferTimeoutMs);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept);
    QNetworkReply* reply = networkAccess().get(request);
    // The body is collected as it arrives so that the size limit holds while receiving.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QIODevice::readyRead, context, [reply, body, tooLarge, options] {
        if (!reply->isOpen())
            return;
        body->append(reply->readAll());
        // The flag makes the abort happen only once. The abort ends in finished, whose lambda
        // reports the oversize and keeps no body.
        if (body->size() > options.maxBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    // deleteLater defers the deletion, so the finished lambda below can still read the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(
        reply, &QNetworkReply::finished, context,
        [reply, body, tooLarge, done = std::move(done), url] {
            if (!*tooLarge && reply->isOpen())
                body->append(reply->readAll());
            HttpResult r;
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.contentType = reply->rawHeader("Content-Type");
            const bool success = r.status >= 200 && r.status < 300;
            // A connection closed early is at times reported as a normal end; the announced
            // length tells. (The header is gone when Qt decompresses the body itself.)
            bool known = false;
            const qint64 announced =
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            // Example: a Content-Length of 1000 with 600 bytes collected and no network error sets
            // cut. The result is then "The transfer ended early", keeping those 600 bytes.
            const bool cut = known && body->size() != announced;
            if (*tooLarge) {
                r.error = QStringLiteral("The answer is too large");
            } else if (r.status != 0 && !success) {
                r.complete = true;
                r.error = QStringLiteral("HTTP status %1").arg(r.status);
            } else if (reply->error() == QNetworkReply::NoError && !cut) {
                r.ok = true;
                r.complete = true;
                r.body = std::move(*body);
            } else {
                r.body = std::move(*body);
                r.error = reply->error() != QNetworkReply::NoError
                              ? reply->errorString()
                              : QStringLiteral("The transfer ended early");
            }
            if (!r.ok)
                qCInfo(lcOnline) << "GET" << url.toDisplayString() << "failed:" << r.error;
            done(r);
        });
    // A reply outlives a destroyed context only until it is aborted here.
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
    return reply;
}

} // namespace korvex
