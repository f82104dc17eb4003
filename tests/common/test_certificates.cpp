#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace korvex::test {
namespace {
// Error output goes straight to the test's stderr. Success means the process ended within 30
// seconds, normally, with exit code 0. If openssl cannot be started, waitForFinished returns false
// and so does this.
bool openssl(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// These are the arguments every `req` call shares: a new prime256v1 key, written unencrypted
// (-nodes) to `keyFile`.
QStringList ecKey(const QString& keyFile) {
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
            keyFile};
}
} // namespace

const TestCertificates& TestCertificates::get() {
    // Declared before `certs` so the lambda can reach it. Being static, the files outlive this
    // call.
    static QTemporaryDir dir;
    static const TestCertificates certs = [] {
        TestCertificates c;
        const auto f = [](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        const QString caKey = f("ca.key"), csr = f("server.csr"), ext = f("server.ext");
        QFile e(ext);
        // Without the extension file the server certificate cannot be signed, so every path is
        // left empty.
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
        // The paths are filled in only when all four steps succeeded.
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

} // namespace korvex::test
