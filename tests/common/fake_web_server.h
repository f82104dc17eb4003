// A stand-in web service on 127.0.0.1 for the online tests: plain HTTP or HTTPS with a
// certificate of the test authority (TestCertificates), answers by path from fixed replies
// or handlers, and replies that go wrong the ways real services do (cut midway, never
// answered, far too large). Every request is recorded, decoded, for the tests to check what
// arrived. It runs on the test's own thread and event loop.
#pragma once
#include "test_certificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace korvex::test {

struct WebRequest {
    QByteArray method;                      // "GET", "POST"
    QByteArray target;                      // the request target as sent: path?query
    QString path;                           // decoded path
    QByteArray query;                       // the raw query (after '?'), as sent
    QHash<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
    // The parameters of the query and, for a form body, of the body, in order, each name and
    // value percent-decoded on its own ('+' stays '+': the player never sends it for a blank).
    QList<QPair<QString, QString>> params;
    QString param(const QString& name) const; // the first value of `name`, empty when absent
    bool has(const QString& name) const;
};

struct WebReply {
    enum class Kind {
        Normal,  // the whole body, then close
        Cut,     // announces the whole body, sends half of it, closes
        Silent,  // accepts the request and never answers
    };
    WebReply(int status = 200, QByteArray body = {},
             QByteArray contentType = "application/json; charset=utf-8", Kind kind = Kind::Normal)
        : status(status), body(std::move(body)), contentType(std::move(contentType)), kind(kind) {}

    int status;
    QByteArray body;
    QByteArray contentType;
    Kind kind;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers (Location, …)

    static WebReply json(const QByteArray& body) { return WebReply{200, body}; }
    static WebReply html(const QByteArray& body) {
        return WebReply{200, body, "text/html; charset=utf-8"};
    }
    static WebReply redirect(const QByteArray& location) {
        WebReply r{302, {}, "text/plain"};
        r.headers.append({"Location", location});
        return r;
    }
};

class FakeWebServer : public QObject {
    Q_OBJECT
public:
    enum class Tls { Off, On };
    explicit FakeWebServer(Tls tls = Tls::Off, QObject* parent = nullptr);
    ~FakeWebServer() override;

    bool isListening() const;
    // "http(s)://127.0.0.1:<port>"
    QUrl base() const;
    // base + path (path starts with '/').
    QUrl url(const QString& path) const;

    using Handler = std::function<WebReply(const WebRequest&)>;
    // Answers requests whose decoded path equals `path` (any method); other paths get 404.
    void route(const QString& path, Handler handler);
    void route(const QString& path, const WebReply& reply);
    void clearRoutes();

    const QList<WebRequest>& requests() const { return requests_; }
    QList<WebRequest> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }

Q_SIGNALS:
    void requestReceived(const korvex::test::WebRequest& request);

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const WebRequest& request);

    Tls tls_;
    QTcpServer* server_;
    QHash<QString, Handler> routes_;
    QList<WebRequest> requests_;
};

} // namespace korvex::test
