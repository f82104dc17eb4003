#include "https_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

namespace korvex::test {

HttpsServer::HttpsServer(const QString& certPem, const QString& keyPem) : server_(new QSslServer(this)) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificateChain(QSslCertificate::fromPath(certPem));
    QFile key(keyPem);
    // If the key file cannot be opened, the configuration keeps no private key, and the key is
    // always parsed as an elliptic-curve key.
    if (key.open(QIODevice::ReadOnly))
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    conf.setPeerVerifyMode(QSslSocket::VerifyNone); // the server asks no client certificate
    server_->setSslConfiguration(conf);
    // Counted when the handshake starts, before it can fail, so a client that rejects the
    // certificate still adds one.
    connect(server_, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections_; });
    // A handshake the client breaks off (an untrusted certificate) is no test failure.
    connect(server_, &QSslServer::errorOccurred, this, [](QSslSocket* s, QAbstractSocket::SocketError) { s->deleteLater(); });
    connect(server_, &QSslServer::pendingConnectionAvailable, this, [this] {
        for (;;) {
            // Drains every queued connection in one signal, since nextPendingConnection() returns
            // null only once none are left.
            auto* socket = static_cast<QSslSocket*>(server_->nextPendingConnection());
            if (!socket)
                break;
            // Heap buffer owned by this socket and freed when it is destroyed, so a request split
            // over several reads accumulates in one place.
            auto* request = new QByteArray;
            connect(socket, &QObject::destroyed, this, [request] { delete request; });
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QIODevice::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n"))
                    return;
                // A request line such as "GET /a?x HTTP/1.1" splits on spaces into three words,
                // and the second, "/a?x", is the key, so a query string must match exactly.
                const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
                const QString path = first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString();
                request->clear();
                // An unknown path gets 404 with body "not here".
                const Reply r = replies_.value(path, Reply{404, "not here", {}, false});
                // The socket stays open with nothing written until the client gives up or
                // disconnects.
                if (r.silent)
                    return;
                if (r.endless) {
                    socket->write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n");
                    // Refilled whenever the client has taken what was sent.
                    const auto more = [socket] {
                        // A new 256 KiB chunk is queued only while less than 1 MiB waits to be
                        // sent, so the queue stays bounded as the client reads.
                        if (socket->encryptedBytesToWrite() + socket->bytesToWrite() < (1 << 20))
                            socket->write(QByteArray(256 * 1024, 'x'));
                    };
                    connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
                    // Primes the stream, because encryptedBytesWritten fires only after something
                    // has been sent.
                    more();
                    return;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " +
                                  QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n";
                if (!r.location.isEmpty())
                    head += "Location: " + r.location + "\r\n";
                socket->write(head + "\r\n" + r.body);
                socket->disconnectFromHost();
            });
        }
    });
    // Port 0 lets the system choose, and port() reports the one chosen.
    server_->listen(QHostAddress::LocalHost, 0);
}

HttpsServer::~HttpsServer() = default;

quint16 HttpsServer::port() const {
    return server_->serverPort();
}

QString HttpsServer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

// Binds a system-chosen port, then closes it as `probe` is destroyed. Nothing listens there unless
// another process takes it afterwards.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when `probe` goes
}

} // namespace korvex::test
