#include "pages/lyrics/lyrics_browser_page.h"

#include "pages/lyrics/log.h"
#include "pages/web/web_profile.h"

#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace korvex {

LyricsBrowserPage::LyricsBrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // A page's pop-up is its address loaded here instead of a window of its own (the request
    // itself is left unanswered, so no second page comes to be).
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // A certificate the trusted authorities do not vouch for is refused, never waved through.
    connect(this, &QWebEnginePage::certificateError, this, &judgeCertificate);
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                const QUrl url = request.requestedUrl();
                if (isAllowed(url, true))
                    setUrl(url);
            });
}

bool LyricsBrowserPage::isAllowed(const QUrl& url, bool mainFrame) {
    const QString scheme = url.scheme().toLower();
    if (isNavigableScheme(scheme))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("about"))
        return mainFrame ? url.path() == QLatin1String("blank") : true;
    // Frames of a page may hold inline documents; files, custom schemes and scripts may not.
    return !mainFrame && scheme == QLatin1String("data");
}

bool LyricsBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (isAllowed(url, isMainFrame))
        return true;
    qCInfo(lcLyricsPages) << "not opened in the lyrics browser:" << url.scheme();
    return false;
}

} // namespace korvex
