// The chart view's page: no scripts, no plug-ins, nothing opened in a window of its own. The
// player loads the page; a link clicked in it is announced instead of followed, so the view
// never goes anywhere the player did not send it.
#pragma once
#include <QWebEnginePage>

namespace korvex {

class ChartWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    ChartWebPage(QWebEngineProfile* profile, QObject* parent);

Q_SIGNALS:
    void linkClicked(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace korvex
