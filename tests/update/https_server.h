// A local HTTPS server for the update tests: answers each path with a status, a body and an
// optional Location, or never answers at all. Its certificate comes from a test authority
// that only the tests trust (see TestCertificates).
#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include "test_certificates.h"

class QSslServer;
class QTcpServer;

namespace korvex::test {

class HttpsServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray location;
        bool silent = false; // accept, then never answer
        bool endless = false; // 200 without a length, then bytes until the client goes
    };
    HttpsServer(const QString& certPem, const QString& keyPem);
    ~HttpsServer() override;

    quint16 port() const;
    QString url(const QString& path) const;
    void set(const QString& path, const Reply& reply) { replies_.insert(path, reply); }
    // Connections that began a TLS handshake.
    int connections() const { return connections_; }

private:
    QSslServer* server_;
    QHash<QString, Reply> replies_;
    int connections_ = 0;
};

// A port on 127.0.0.1 nothing listens on.
quint16 closedPort();

} // namespace korvex::test
