/*
 * Provides the one embedded-browser profile all pages share, made on first use and owned by the
 * application object. It also provides helpers to clear that profile's cookies and cache, to
 * decide certificate errors by verifying the chain with QSslCertificate::verify, and to limit
 * navigation to http and https.
 */
#include "pages/web/web_profile.h"

#include "core/program_folder.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslError>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace korvex {

QWebEngineProfile* webProfile() {
    // A function-local static: the first call creates and configures the profile, before any page
    // uses it, and later calls return the same one.
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QStringLiteral("korvex"), QCoreApplication::instance());
        p->setPersistentStoragePath(ProgramFolder::file(QStringLiteral("cache/web")));
        p->setCachePath(ProgramFolder::file(QStringLiteral("cache/web-cache")));
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        // The default user agent is kept, with the player's name appended.
        p->setHttpUserAgent(p->httpUserAgent() + QStringLiteral(" Korvex"));
        return p;
    }();
    return profile;
}

void clearWebCookies() {
    webProfile()->cookieStore()->deleteAllCookies();
    webProfile()->clearHttpCache();
}

void judgeCertificate(const QWebEngineCertificateError& error) {
    // A copy, since accepting or rejecting needs a non-const error object.
    QWebEngineCertificateError e = error;
    const QList<QSslCertificate> chain = e.certificateChain();
    // An empty chain is rejected; a chain is accepted only when verification against the host
    // returns no errors.
    const QString host = e.url().host();
    // Chromium knows only the system's store; the player's extra authorities are checked here
    // with the same rules (chain, dates, host name).
    if (!chain.isEmpty() && QSslCertificate::verify(chain, host).isEmpty())
        e.acceptCertificate();
    else
        e.rejectCertificate();
}

// Compared without case, so "HTTPS" passes; "file", "about" and an empty scheme do not.
bool isNavigableScheme(const QString& scheme) {
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

} // namespace korvex
