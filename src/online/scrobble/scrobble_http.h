// The scrobbling services' requests: a GET or POST with the body and headers the call needs,
// whose answer keeps the body whatever the status (both services explain a refusal in it),
// under a size cap and a transfer timeout. UI thread only.
#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace korvex {

struct ServiceReply {
    int status = 0;        // HTTP status; 0 when none arrived
    QByteArray body;       // what the service answered (capped)
    bool delivered = false; // an HTTP answer arrived whole (any status)
    QString error;         // why not, for the log and the status line
};

struct ServiceRequest {
    QUrl url;
    QByteArray verb = "GET";  // "GET" or "POST"
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    int transferTimeoutMs = 30000;
    qint64 maxBytes = 1024 * 1024;
};

// `done` runs once on the event loop, never inside this call, and not when `context` is gone
// (the request is then aborted). Addresses other than http and https are refused.
void sendServiceRequest(const ServiceRequest& request, QObject* context,
                        std::function<void(const ServiceReply&)> done);

} // namespace korvex
