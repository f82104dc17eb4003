#include "online/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QThread>

namespace korvex {

QNetworkAccessManager& networkAccess() {
    static thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QThread* thread = QThread::currentThread();
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == thread) {
            manager = new QNetworkAccessManager(app);
        } else {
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
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace korvex
