/*
 * Serves HTTP or HTTPS on a loopback port the system picks, answering each connection once from
 * the routes table. A connection's bytes collect in a Pending shared with its readyRead handler
 * until the head and the Content-Length body are in; serve then parses them into a WebRequest,
 * records it in requests_, emits requestReceived and hands it to answer, which looks up the
 * decoded path, writes one reply and closes. Routes must be in place before a client sends, as the
 * reply is chosen inside the parsing handler.
 */
#include "fake_web_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace korvex::test {

namespace {

// Entries split at their first '=', so "a=1=2&b" gives ("a", "1=2") and ("b", ""); an empty entry
// from "&&" records an empty name and value.
void addParams(const QByteArray& encoded, QList<QPair<QString, QString>>& out) {
    if (encoded.isEmpty())
        return;
    for (const QByteArray& pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
}

// Held by shared_ptr so the copy captured in the readyRead lambda keeps the bytes across calls;
// served stops a second parse after the reply.
struct Pending {
    QByteArray data;
    bool served = false;
};

} // namespace

QString WebRequest::param(const QString& name) const {
    // A linear scan, so a repeated name yields its first value, query parameters before form ones.
    for (const auto& p : params)
        if (p.first == name)
            return p.second;
    return {};
}

bool WebRequest::has(const QString& name) const {
    for (const auto& p : params)
        if (p.first == name)
            return true;
    return false;
}

FakeWebServer::FakeWebServer(Tls tls, QObject* parent) : QObject(parent), tls_(tls) {
    if (tls_ == Tls::On) {
        auto* ssl = new QSslServer(this);
        const TestCertificates& certs = TestCertificates::get();
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificateChain(QSslCertificate::fromPath(certs.serverPem));
        QFile key(certs.serverKey);
        // If the key file fails to open, no private key is set.
        if (key.open(QIODevice::ReadOnly))
            conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        // VerifyNone: the server asks no certificate of the client.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(conf);
        // A client that refuses the certificate breaks the handshake off: no test failure.
        connect(ssl, &QSslServer::errorOccurred, this,
                [](QSslSocket* s, QAbstractSocket::SocketError) { s->deleteLater(); });
        server_ = ssl;
        // QSslServer offers a connection once its handshake is done; the loop drains every queued
        // one per signal.
        connect(ssl, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection())
                serve(s);
        });
    } else {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection())
                serve(s);
        });
    }
    // Port 0 lets the system choose a free port; base() reads it back from serverPort.
    server_->listen(QHostAddress::LocalHost, 0);
}

FakeWebServer::~FakeWebServer() = default;

bool FakeWebServer::isListening() const {
    return server_->isListening();
}

QUrl FakeWebServer::base() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(tls_ == Tls::On ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort()));
}

QUrl FakeWebServer::url(const QString& path) const {
    QUrl u = base();
    u.setPath(path);
    return u;
}

void FakeWebServer::route(const QString& path, Handler handler) {
    // insert replaces any earlier handler for the same path.
    routes_.insert(path, std::move(handler));
}

void FakeWebServer::route(const QString& path, const WebReply& reply) {
    route(path, [reply](const WebRequest&) { return reply; });
}

void FakeWebServer::clearRoutes() {
    routes_.clear();
}

QList<WebRequest> FakeWebServer::requestsTo(const QString& path) const {
    QList<WebRequest> out;
    for (const WebRequest& r : requests_)
        if (r.path == path)
            out.append(r);
    return out;
}

void FakeWebServer::serve(QTcpSocket* socket) {
    // Parenting ties sockets of still-open connections to the server's lifetime; a disconnected
    // one deletes itself.
    socket->setParent(this);
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    auto pending = std::make_shared<Pending>();
    connect(socket, &QIODevice::readyRead, this, [this, socket, pending] {
        pending->data.append(socket->readAll());
        if (pending->served)
            return;
        const qsizetype headEnd = pending->data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        WebRequest request;
        // Lines split at '\n' and trimmed, so both CRLF and bare LF endings parse; "GET /a?x=1
        // HTTP/1.1" gives method GET and target /a?x=1.
        const QList<QByteArray> lines = pending->data.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // A repeated header keeps its last value.
            request.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // With the blank line starting at byte 100 and Content-Length 20, the handler waits for
        // 124 bytes; bytes past the body are ignored.
        if (pending->data.size() - (headEnd + 4) < length)
            return; // the body is still on its way
        pending->served = true;
        request.body = pending->data.mid(headEnd + 4, length);
        const qsizetype q = request.target.indexOf('?');
        const QByteArray rawPath = q < 0 ? request.target : request.target.left(q);
        request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
        // Decoding after the split keeps an encoded '?' (%3F) inside the path.
        request.path = QUrl::fromPercentEncoding(rawPath);
        addParams(request.query, request.params);
        if (request.headers.value("content-type").startsWith("application/x-www-form-urlencoded"))
            addParams(request.body, request.params);
        requests_.append(request);
        Q_EMIT requestReceived(request);
        answer(socket, request);
    });
}

void FakeWebServer::answer(QTcpSocket* socket, const WebRequest& request) {
    const auto it = routes_.constFind(request.path);
    const WebReply reply = it != routes_.constEnd() ? (*it)(request)
                                                    : WebReply{404, "not found", "text/plain"};
    // A silent reply leaves the socket open with nothing written, until the client gives up.
    if (reply.kind == WebReply::Kind::Silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      (reply.status < 400 ? " OK" : " Error") + "\r\nContent-Type: " +
                      reply.contentType + "\r\nContent-Length: " +
                      QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    socket->write(head + "\r\n");
    // Content-Length above always gives the full size, so a cut 10-byte body announces 10 and
    // sends 5.
    socket->write(reply.kind == WebReply::Kind::Cut ? reply.body.left(reply.body.size() / 2)
                                                    : reply.body);
    // Qt writes out the buffered bytes before closing.
    socket->disconnectFromHost();
}

} // namespace korvex::test
