#include "pages/lastfm/chart_web_page.h"

#include "pages/web/web_profile.h"

#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace korvex {

ChartWebPage::ChartWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // The built page is a local file showing Last.fm's pictures; with scripts off, pictures are
    // all it can fetch.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    connect(this, &QWebEnginePage::certificateError, this, &judgeCertificate);
    // A link meant for a new window is handled like any other: announced, never opened.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { Q_EMIT linkClicked(request.requestedUrl()); });
}

bool ChartWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame)
        return false;
    switch (type) {
    case NavigationTypeTyped:
    case NavigationTypeReload:
    case NavigationTypeBackForward:
    case NavigationTypeRedirect:
        // What the player itself loads: its own chart file or the vendor's chart page.
        return url.isLocalFile() || isNavigableScheme(url.scheme().toLower());
    case NavigationTypeLinkClicked:
        Q_EMIT linkClicked(url);
        return false;
    default:
        return false;
    }
}

} // namespace korvex
