/*
 * Gives each thread its own access manager, builds requests that name the player, follow only
 * equally safe redirects and time out stalled transfers, and limits fetching to http and https. It
 * also adds the authorities of a PEM file to the process-wide default TLS configuration. That
 * configuration applies to connections made after the call, so trustConfiguredAuthorities has to
 * run before the first request.
 */
#include "online/network_access.h"

#include "core/program_folder.h"
#include "online/log.h"
#include "online/service_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QThread>

namespace korvex {

QNetworkAccessManager& networkAccess() {
    // QPointer returns to null when the manager is deleted, so the thread's next call builds a new
    // one.
    static thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        // This is a process-wide setting, applied again each time a manager is created.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QThread* thread = QThread::currentThread();
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == thread) {
            manager = new QNetworkAccessManager(app);
        } else {
            // A worker's manager has no parent; deleteLater at the end of the thread frees it, and
            // it must not be used from another thread.
            manager = new QNetworkAccessManager;
            QObject::connect(thread, &QThread::finished, manager.data(), &QObject::deleteLater);
        }
    }
    return *manager;
}

QNetworkRequest webRequest(const QUrl& url, int transferTimeoutMs) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvex"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

bool isWebUrl(const QUrl& url) {
    // The scheme is lowered, so "HTTP" also counts; a URL with no host is rejected whatever its
    // scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

int trustAuthorities(const QString& pemFile) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    // An unreadable file and a file with no PEM certificate both give 0 and a warning.
    if (extra.isEmpty()) {
        qCWarning(lcOnline) << "no certificate authority in" << pemFile;
        return 0;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // Setting a list ends the on-demand loading of the system's store, so it is taken in
    // first.
    QList<QSslCertificate> known = conf.caCertificates();
    for (const QSslCertificate& c : QSslConfiguration::systemCaCertificates())
        if (!known.contains(c))
            known.append(c);
    int added = 0;
    // Only certificates not yet known are counted, so loading the same file twice gives 0 the
    // second time.
    for (const QSslCertificate& c : extra) {
        if (known.contains(c))
            continue;
        known.append(c);
        ++added;
    }
    conf.setCaCertificates(known);
    QSslConfiguration::setDefaultConfiguration(conf);
    return added;
}

int trustConfiguredAuthorities(const ServiceConfig& config) {
    const QString file = config.value(QStringLiteral("Network"), QStringLiteral("CaCertificates")).trimmed();
    // A missing or blank key means no extra authorities and no warning.
    if (file.isEmpty())
        return 0;
    return trustAuthorities(QDir::isAbsolutePath(file) ? file : ProgramFolder::file(file));
}

} // namespace korvex
