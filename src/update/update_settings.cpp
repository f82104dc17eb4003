#include "update/update_settings.h"

#include "core/program_folder.h"
#include "online/service_config.h"
#include "update/log.h"
#include "update/signature.h"

#include <QDir>
#include <QSslCertificate>

namespace korvex {

QString UpdateSettings::builtInPublicKey() {
    return QStringLiteral("55kSnO/ERNGnooLhKYORiHjZmV6ES//tX6P4j47FYHM=");
}

UpdateSettings UpdateSettings::load() {
    UpdateSettings s;
    s.updateIniPath_ = ProgramFolder::file(QStringLiteral("update.ini"));
    // A missing or short file still has the lines the modes read and write.
    s.updateIni_.load(s.updateIniPath_, {QString(), QStringLiteral("0"), QString()});
    const ServiceConfig config = ServiceConfig::load();
    const QString section = QStringLiteral("Update");
    // The built-in key is used when the configuration has no PublicKey entry; a configured entry
    // replaces it completely.
    const QString key = config.value(section, QStringLiteral("PublicKey"), builtInPublicKey());
    s.publicKey_ = signature::decodeKey(key, signature::kPublicKeyBytes);
    // An empty result is the unusable case that publicKey() reports as empty; loading still goes
    // on.
    if (s.publicKey_.isEmpty())
        qCWarning(lcUpdate) << "the configured public key is not a key; no package will be accepted";
    const QString ca = config.value(section, QStringLiteral("CaCertificates"));
    if (!ca.isEmpty())
        s.caFile_ = QDir::isAbsolutePath(ca) ? ca : ProgramFolder::file(ca);
    bool ok = false;
    const int ms = config.value(section, QStringLiteral("TimeoutMs")).toInt(&ok);
    // Anything under 100 ms, a missing value or a non-number falls back to the configuration's
    // transfer timeout; for example "50" parses but is not used.
    s.timeoutMs_ = ok && ms >= 100 ? ms : config.transferTimeoutMs();
    const int mb = config.value(section, QStringLiteral("MaxPackageMB")).toInt(&ok);
    // The qint64 cast comes before the multiplication so that large values such as 4096 MB (2^32
    // bytes) do not overflow int; zero, negative or unreadable values keep the 512 MB default.
    if (ok && mb > 0)
        s.maxPackageBytes_ = qint64(mb) * 1024 * 1024;
    return s;
}

QUrl UpdateSettings::packageUrl() const {
    QString address = updateIni_.value(0).trimmed();
    if (address.isEmpty())
        return {};
    // A line with no "://" gets an https scheme put in front; a line with any other scheme keeps
    // it and is rejected below.
    if (!address.contains(QLatin1String("://")))
        address.prepend(QStringLiteral("https://"));
    QUrl url(address, QUrl::StrictMode);
    // Other schemes such as http or ftp, an unparsable address and an address with no host all
    // give an empty QUrl.
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) {
        qCWarning(lcUpdate) << "the package address is not an https address:" << address;
        return {};
    }
    return url;
}

QUrl UpdateSettings::signatureUrl() const {
    QUrl url = packageUrl();
    // Only the path changes, so a query stays where it is: "/files/p.zip" becomes
    // "/files/p.zip.sig". An invalid package address passes through unchanged and invalid.
    if (url.isValid())
        url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::StrictMode);
    return url;
}

bool UpdateSettings::keepCheckingAtStart(QString* error) {
    if (!updateIni_.setValue(1, QStringLiteral("0"))) {
        if (error)
            *error = QStringLiteral("update.ini has no line for the check switch");
        return false;
    }
    // Settings that were not loaded from a file have no path, so the change stays in memory and
    // counts as success.
    return updateIniPath_.isEmpty() || updateIni_.save(updateIniPath_, error);
}

QSslConfiguration UpdateSettings::sslConfiguration() const {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile_.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile_, QSsl::Pem);
        // The warning is the only effect of an empty file: adding an empty list leaves the system
        // authorities as they are.
        if (extra.isEmpty())
            qCWarning(lcUpdate) << "no certificate in" << caFile_;
        conf.addCaCertificates(extra);
    }
    return conf;
}

} // namespace korvex
