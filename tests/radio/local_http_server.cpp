/*
 * Serves canned HTTP replies on the loopback address so the download tests never need the outside
 * network. Each accepted socket collects bytes until the blank line that ends the request headers.
 * It then takes the path from the request line, records it, and answers from the route table, or
 * with 404 when the path has no route. The reply kind decides whether the body goes out whole, cut
 * in half, withheld after half, as raw bytes, or in timed pieces. All of this runs from signals on
 * the owning thread's event loop, so replies only go out while that loop runs.
 */
#include "local_http_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace korvex::test {

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port, which base() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Ties each socket's lifetime to the server object.
            socket->setParent(this);
            // A request can arrive in several reads, so each connection gets its own buffer,
            // shared with the readyRead handler below.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // The handler waits for the header terminator. The "served" property keeps later
                // reads on the same socket from answering a second time.
                if (!buffer->contains("\r\n\r\n") || socket->property("served").toBool())
                    return;
                socket->setProperty("served", true);
                // For "GET /file.bin HTTP/1.1", element 1 is "/file.bin", taken as sent. value(1)
                // gives an empty path if the line has no space.
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                socket->setProperty("path", requestLine.value(1));
                serve(socket);
            });
        }
    });
}

QUrl LocalHttpServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    const QByteArray path = socket->property("path").toByteArray();
    // Every served path is recorded in order, including unrouted ones.
    requests_.append(path);
    const auto it = routes_.constFind(path);
    const CannedReply reply = it != routes_.constEnd() ? *it : CannedReply{404, "not found"};

    // Raw sends the body with no status line or headers, then closes.
    if (reply.kind == CannedReply::Kind::Raw) {
        socket->write(reply.body);
        socket->disconnectFromHost();
        return;
    }
    // The reason phrase is only "OK" or "Error", split at status 400. Content-Length always
    // announces the full body, so BreakOff and Stall leave the client expecting more than it gets.
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                            (reply.status < 400 ? " OK" : " Error") +
                            "\r\nContent-Type: text/plain\r\nContent-Length: " +
                            QByteArray::number(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    switch (reply.kind) {
    case CannedReply::Kind::Normal:
        socket->write(reply.body);
        socket->disconnectFromHost();
        break;
    case CannedReply::Kind::BreakOff:
        socket->write(reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case CannedReply::Kind::Stall:
        socket->write(reply.body.left(reply.body.size() / 2));
        break;
    case CannedReply::Kind::Chunks: {
        // The piece size is rounded up. For example, a 10-byte body in 3 chunks gives pieces of 4,
        // 4 and 2 bytes; mid() past the end just yields fewer bytes.
        const qsizetype piece = (reply.body.size() + reply.chunks - 1) / reply.chunks;
        for (int i = 0; i < reply.chunks; ++i)
            QTimer::singleShot(i * reply.intervalMs, socket, [socket, reply, piece, i] {
                socket->write(reply.body.mid(i * piece, piece));
                if (i == reply.chunks - 1)
                    socket->disconnectFromHost();
            });
        break;
    }
    case CannedReply::Kind::Raw:
        break;
    }
}

} // namespace korvex::test
