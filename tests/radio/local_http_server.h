// A small HTTP server on 127.0.0.1 for the radio tests: canned answers by path, and answers
// that go wrong the ways real servers do (error status, garbage, a transfer that breaks off
// or stalls, slow chunks). It runs on the test's own thread and event loop.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace korvex::test {

struct CannedReply {
    enum class Kind {
        Normal,    // status line, headers, whole body, close
        BreakOff,  // announces the whole body, sends half, closes
        Stall,     // announces the whole body, sends half, then nothing
        Raw,       // the body bytes alone, no HTTP at all, then close
        Chunks,    // the whole body in `chunks` pieces, `intervalMs` apart
    };
    int status = 200;
    QByteArray body;
    Kind kind = Kind::Normal;
    int chunks = 5;
    int intervalMs = 40;
};

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();
    // The server's base address ("http://127.0.0.1:<port>").
    QUrl base() const;
    // Answers GET of `path` (as sent, percent-encoded) with `reply`; other paths get 404.
    void route(const QByteArray& path, const CannedReply& reply) { routes_[path] = reply; }
    void route(const QByteArray& path, const QByteArray& body) { route(path, CannedReply{200, body}); }
    const QList<QByteArray>& requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QByteArray, CannedReply> routes_;
    QList<QByteArray> requests_;
};

} // namespace korvex::test
