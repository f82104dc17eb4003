/*
 * Serves fixed pages over plain HTTP on a loopback port the system picks, answering one request
 * per connection. The constructor wires newConnection to a per-socket readyRead handler. That
 * handler gathers bytes until the header block ends, records the target and lower-cased headers,
 * and looks up the path without its query in routes_. It then writes a close-delimited reply, or
 * nothing at all for a Silent page. base() reads the chosen port back, and queryValue picks single
 * values out of recorded targets.
 */
#include "lyrics_site_server.h"

#include <QTcpSocket>

#include <memory>

namespace korvex::test {

LyricsSiteServer::LyricsSiteServer() {
    // Port 0 lets the system choose a free port, which base() then reports through serverPort().
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // A request may arrive in several reads, so nothing is parsed before the blank
                // line that ends the headers. The served property stops bytes that arrive after
                // the answer from producing a second reply.
                if (end < 0 || socket->property("served").toBool())
                    return;
                socket->setProperty("served", true);
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                // For the request line "GET /a?b HTTP/1.1", splitting on spaces gives "/a?b" at
                // index 1. value() yields an empty target on a short or malformed line instead of
                // indexing out of range.
                const QByteArray target = lines.value(0).split(' ').value(1);
                QHash<QByteArray, QByteArray> h;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        h.insert(lines[i].left(colon).trimmed().toLower(),
                                 lines[i].mid(colon + 1).trimmed());
                }
                requests_.append(target);
                headers.append(h);
                // Cuts the target at '?', so "/x.html?q=1" is routed as "/x.html", and a target
                // without '?' is kept whole.
                const QByteArray path =
                    target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
                const auto it = routes_.constFind(path);
                const SitePage page =
                    it != routes_.constEnd() ? *it : SitePage{404, "<html>not here</html>"};
                Q_EMIT requested(target);
                if (page.kind == SitePage::Kind::Silent)
                    return; // accepted, never answered
                socket->write("HTTP/1.1 " + QByteArray::number(page.status) +
                              (page.status < 400 ? " OK" : " Error") +
                              "\r\nContent-Type: " + page.contentType +
                              "\r\nContent-Length: " + QByteArray::number(page.body.size()) +
                              "\r\nConnection: close\r\n\r\n");
                socket->write(page.body);
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl LyricsSiteServer::base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

QString queryValue(const QByteArray& target, const QByteArray& key) {
    const qsizetype q = target.indexOf('?');
    if (q < 0)
        return {};
    for (const QByteArray& pair : target.mid(q + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return {};
}

} // namespace korvex::test
