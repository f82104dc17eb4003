// GET of an address into memory without blocking the calling thread: the answer arrives in a
// callback. Used for the small text files of the vendor service (radio catalogue, hub lists).
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

namespace korvex {

struct HttpResult {
    // The bytes received. On an HTTP error status it is empty (the body is the server's error
    // page, not the resource); on a broken transfer it holds what arrived before the break.
    QByteArray body;
    bool ok = false;       // the whole resource arrived with a 2xx status
    bool complete = false; // the transfer ended normally (ok, or an HTTP error status)
    int status = 0;        // HTTP status, 0 when none was received
    QString error;         // empty when ok
    QByteArray contentType; // the reply's Content-Type header (its charset names the text's)
};

struct FetchOptions {
    int transferTimeoutMs = 30000;
    qint64 maxBytes = 8 * 1024 * 1024; // a larger answer is abandoned and gives nothing
};

// Starts the request; `done` runs once on the calling thread's event loop, never inside this
// call, and not at all when `context` (required) is destroyed first (the request is then
// aborted). Everything runs on the calling thread; no lock is involved.
// Addresses other than http and https are refused through `done`. Returns the reply (null
// when refused) so that a caller may abort it; abort also reaches `done`, as a failure.
// `accept` is the Accept header to send (empty: Qt's own).
QNetworkReply* fetchUrl(const QUrl& url, const FetchOptions& options, QObject* context,
                        std::function<void(const HttpResult&)> done, const QByteArray& accept = {});

} // namespace korvex
