/*
 * Sends one service request through the shared network manager and hands `done` a ServiceReply on
 * the context's thread. A readyRead handler gathers the body into a shared buffer and aborts once
 * it passes the cap; the finished handler, sharing that buffer and the too-large flag, chooses
 * between an oversize error, a delivered answer of any HTTP status, and a failure message. The
 * reply deletes itself after finishing, and destroying the context aborts it.
 */
#include "online/scrobble/scrobble_http.h"

#include "online/network_access.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace korvex {

void sendServiceRequest(const ServiceRequest& request, QObject* context,
                        std::function<void(const ServiceReply&)> done) {
    if (!isWebUrl(request.url)) {
        ServiceReply refused;
        refused.error = QStringLiteral("Not a web address: %1").arg(request.url.toDisplayString());
        // Queued, so even a refused address reaches `done` later from the event loop and never
        // inside this call.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), refused] { done(refused); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest r = webRequest(request.url, request.transferTimeoutMs);
    if (!request.contentType.isEmpty())
        r.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    // Any verb other than "POST" is sent as a GET.
    QNetworkReply* reply = request.verb == "POST" ? networkAccess().post(r, request.body)
                                                  : networkAccess().get(r);
    // Shared so the readyRead and finished handlers see the same buffer and flag.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 cap = request.maxBytes;
    QObject::connect(reply, &QIODevice::readyRead, context, [reply, body, tooLarge, cap] {
        // After abort() the reply is closed and nothing more is read.
        if (!reply->isOpen())
            return;
        body->append(reply->readAll());
        // Example: with the 1 MiB cap, the first chunk that takes the buffer past 1,048,576 bytes
        // sets the flag and aborts; the flag is set once, and the finished handler reports the
        // answer as too large.
        if (body->size() > cap && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, body, tooLarge, done = std::move(done)] {
        // Whatever arrived after the last readyRead is read here.
        if (!*tooLarge && reply->isOpen())
            body->append(reply->readAll());
        ServiceReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Example: 500 bytes announced and 300 received counts as cut, so the answer is not
        // delivered.
        const bool cut = known && body->size() != announced;
        // Errors from ContentAccessDenied on are Qt's names for HTTP error statuses; the
        // ones below are the connection's own failures.
        const bool transportError = reply->error() != QNetworkReply::NoError &&
                                    reply->error() < QNetworkReply::ContentAccessDenied;
        if (*tooLarge) {
            out.error = QStringLiteral("The answer is too large");
        } else if (out.status != 0 && !cut && !transportError) {
            // An HTTP error status still delivers the service's explanation.
            out.delivered = true;
            out.body = std::move(*body);
        } else {
            // Reached on no status, a cut body or a transport failure; with no Qt error the cut
            // body is the reason.
            out.error = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                 : QStringLiteral("The transfer ended early");
        }
        done(out);
    });
    // The finished handler runs in the context, so once the context is gone it is aborted instead.
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
}

} // namespace korvex
