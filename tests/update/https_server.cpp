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
namespace {
bool openssl(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList ecKey(const QString& keyFile) {
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
            keyFile};
}
} // namespace

const TestCertificates& TestCertificates::get() {
    static QTemporaryDir dir;
    static const TestCertificates certs = [] {
        TestCertificates c;
        const auto f = [](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        const QString caKey = f("ca.key"), csr = f("server.csr"), ext = f("server.ext");
        QFile e(ext);
        if (!e.open(QIODevice::WriteOnly))
            return c;
        e.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        e.close();
        const bool ok =
            openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey(caKey) +
                    QStringList{QStringLiteral("-out"), f("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=Korvex Test Authority"),
                                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
            openssl(QStringList{QStringLiteral("req")} + ecKey(f("server.key")) +
                    QStringList{QStringLiteral("-out"), csr, QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
            openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr, QStringLiteral("-CA"),
                     f("ca.pem"), QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), f("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), ext}) &&
            openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey(f("self.key")) +
                    QStringList{QStringLiteral("-out"), f("self.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (ok) {
            c.caPem = f("ca.pem");
            c.serverPem = f("server.pem");
            c.serverKey = f("server.key");
            c.selfSignedPem = f("self.pem");
            c.selfSignedKey = f("self.key");
        }
        return c;
    }();
    return certs;
}

HttpsServer::HttpsServer(const QString& certPem, const QString& keyPem) : server_(new QSslServer(this)) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificateChain(QSslCertificate::fromPath(certPem));
    QFile key(keyPem);
    if (key.open(QIODevice::ReadOnly))
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    conf.setPeerVerifyMode(QSslSocket::VerifyNone); // the server asks no client certificate
    server_->setSslConfiguration(conf);
    connect(server_, &QSslServer::startedEncryptionHandshake, this, [this] { ++connections_; });
    // A handshake the client breaks off (an untrusted certificate) is no test failure.
    connect(server_, &QSslServer::errorOccurred, this, [](QSslSocket* s, QAbstractSocket::SocketError) { s->deleteLater(); });
    connect(server_, &QSslServer::pendingConnectionAvailable, this, [this] {
        for (;;) {
            auto* socket = static_cast<QSslSocket*>(server_->nextPendingConnection());
            if (!socket)
                break;
            auto* request = new QByteArray;
            connect(socket, &QObject::destroyed, this, [request] { delete request; });
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QIODevice::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
                const QString path = first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString();
                request->clear();
                const Reply r = replies_.value(path, Reply{404, "not here", {}, false});
                if (r.silent)
                    return;
                QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " +
                                  QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n";
                if (!r.location.isEmpty())
                    head += "Location: " + r.location + "\r\n";
                socket->write(head + "\r\n" + r.body);
                socket->disconnectFromHost();
            });
        }
    });
    server_->listen(QHostAddress::LocalHost, 0);
}

HttpsServer::~HttpsServer() = default;

quint16 HttpsServer::port() const {
    return server_->serverPort();
}

QString HttpsServer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when `probe` goes
}

} // namespace korvex::test
