// The artist-links side page "ar": YouTube (`SpeedButton53`), Google Play (`SpeedButton55`),
// Twitter (`SpeedButton56`) and the user's web search (`SpeedButton58`), each searching the
// system's browser for the artist the page was opened for; the side panel closes after.
#pragma once
#include "pages/hub/hub_addresses.h"

#include <QObject>

#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace korvex {

class Navigator;

class ArtistLinks : public QObject {
    Q_OBJECT
public:
    // `page`: the side page "ar"; `webPattern` gives the current web-search pattern (setting
    // 22); `openExternal` opens an address in the system's browser.
    ArtistLinks(QWidget* page, HubAddresses addresses, Navigator& navigator,
                std::function<QString()> webPattern, std::function<void(const QUrl&)> openExternal,
                QObject* parent = nullptr);

    // The artist the buttons search for; with none they do nothing.
    void setArtist(const QString& artist);
    QString artist() const { return artist_; }

    QToolButton* youTube() const { return youTube_; }
    QToolButton* googlePlay() const { return googlePlay_; }
    QToolButton* twitter() const { return twitter_; }
    QToolButton* web() const { return web_; }

private:
    void open(const QUrl& address);

    HubAddresses addresses_;
    Navigator& navigator_;
    std::function<QString()> webPattern_;
    std::function<void(const QUrl&)> openExternal_;
    QString artist_;
    QLabel* heading_ = nullptr;
    QToolButton* youTube_ = nullptr;    // `SpeedButton53`
    QToolButton* googlePlay_ = nullptr; // `SpeedButton55`
    QToolButton* twitter_ = nullptr;    // `SpeedButton56`
    QToolButton* web_ = nullptr;        // `SpeedButton58`
};

} // namespace korvex
