// The lyrics window's browser page: it goes only to web addresses (and the blank start page),
// loads a page's pop-up in the same view and keeps its cookies in memory for the session.
#pragma once
#include <QWebEnginePage>

namespace korvex {

class LyricsBrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit LyricsBrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // http and https, and "about:blank" for the main frame.
    static bool isAllowed(const QUrl& url, bool mainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace korvex
