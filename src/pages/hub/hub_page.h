// The web hub: the main page "hub" with its one embedded browser (`Chromium1`) on the player's
// browser profile, its top bar `Panel01` (title, back `SpeedButton44`, forward `SpeedButton45`,
// home `SpeedButton99`), the status line `Label125`, the radio-directory bar `Panel974` with
// `Button44`, the VK video description panel `Panel80` and the context menu `menuweb`.
//
// What a page may do here: only http and https load (any other scheme a page asks for does
// nothing); a pop-up loads in the hub itself; a download is refused, except that a radio
// directory's playlist link is handed to the station offer. A page that cannot be reached
// for want of a network gives way to a panel of the player's own (plain text, no script) with
// a retry button. Leaving the hub discards the page (nothing keeps playing, its memory is
// given back); coming back restores the last address. UI thread only.
#pragma once
#include "pages/hub/hub_addresses.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace korvex {

class Navigator;

struct HubFrame {
    QStackedWidget* main = nullptr; // `NotebookMAIN`, whose page "hub" the hub fills
    QWidget* header = nullptr;      // `Panel1`: hidden while the hub shows
    QWidget* playerBar = nullptr;   // `Panel4`: shown over the hub on Google Play pages only
};

struct HubHooks {
    std::function<void()> stopPlayback;
    std::function<bool()> playerStopped;
    // The current language folder ("eng"); unset: "eng".
    std::function<QString()> language;
    // A radio directory's playlist link: the station offer (reads the playlist, opens the
    // side page "addradio"). `reopenStationOffer` shows that page again (`Button44`).
    std::function<void(const QUrl&)> offerStation;
    std::function<void()> reopenStationOffer;
    // A page asks for full screen (true) or leaves it (false).
    std::function<void(bool)> fullScreen;
    // Opens an address outside the player (the system's browser).
    std::function<void(const QUrl&)> openExternal;
    // The window's caption while the hub shows a page's title; empty: the program's own.
    std::function<void(const QString&)> setWindowCaption;
};

class HubPage : public QObject {
    Q_OBJECT
public:
    HubPage(HubFrame frame, HubHooks hooks, Navigator& navigator, HubAddresses addresses,
            QObject* parent = nullptr);
    ~HubPage() override;

    // ---- commands, as their controls start them ----
    void hubMenu(const QString& caption);              // `h1`
    void hubButton(const QString& caption);            // `SpeedButton97`
    void home();                                       // `SpeedButton99`
    void youTubeSearch(const QString& text, bool asDefault); // `y1`, `y2`, `y3`
    void youTubeTv(const QString& caption);            // `Y4`
    void googlePlay(const QString& artist);            // `SpeedButton85`
    void openDirectory(const QUrl& home, const QString& caption); // `N50`, `s14`
    // A VK video: its page in the hub, its title and description in the description panel.
    void playVideo(const QUrl& address, const QString& title, const QString& description);
    // The player started a stream: a hub page that may play media is sent to the vendor's
    // quiet page (at once, or when the hub is shown next if its page is discarded).
    void streamStarted();
    // The program left full screen by itself (Escape, its button): the page leaves too.
    void fullScreenLeft();

    // ---- state ----
    bool shown() const;
    QUrl lastAddress() const { return lastAddress_; }
    QUrl defaultAddress() const { return defaultAddress_; }
    bool mediaFlag() const { return mediaFlag_; }
    bool offline() const;
    bool stationBarShown() const;
    bool descriptionShown() const;
    const HubAddresses& addresses() const { return addresses_; }

    QWebEngineView* view() const { return view_; }
    QWebEnginePage* page() const;
    QWidget* topBar() const { return topBar_; }
    QMenu* menu() const { return menu_; }
    QPushButton* retryButton() const { return retry_; }

Q_SIGNALS:
    // An address the hub's browser reached (for the log and the tests).
    void addressReached(const QUrl& address);
    // A link the pages asked for and the hub refused (a scheme other than http and https).
    void refused(const QUrl& address);

private:
    void build(QWidget* page);
    // The browser is made when the hub first loads something: a run that never opens the hub
    // starts no browser engine.
    void ensureView();
    void show(const QString& caption);
    void load(const QUrl& address);
    void addressChanged(const QUrl& address);
    void titleChanged(const QString& title);
    void loadingFailed(const QUrl& address, bool noNetwork);
    void pageLeft();
    void pageEntered();
    void popup(const QUrl& address);
    void download(const QUrl& address);
    void fullScreenRequested(bool on);
    void setStationBar(bool shown, bool buttonShown);
    void setDescription(const QString& title, const QString& text);
    QString language() const;

    HubFrame frame_;
    HubHooks hooks_;
    Navigator& navigator_;
    HubAddresses addresses_;

    QWidget* hubPage_ = nullptr;
    QWidget* topBar_ = nullptr;        // `Panel01`
    QLabel* title_ = nullptr;          // caption of `Panel01`
    QToolButton* back_ = nullptr;      // `SpeedButton44`
    QToolButton* forward_ = nullptr;   // `SpeedButton45`
    QToolButton* homeButton_ = nullptr; // `SpeedButton99`
    QStackedWidget* body_ = nullptr;   // the browser or the no-network panel
    QWebEngineView* view_ = nullptr;   // `Chromium1`
    QWidget* offlinePanel_ = nullptr;
    QLabel* offlineText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* status_ = nullptr;         // `Label125`
    QWidget* stationBar_ = nullptr;    // `Panel974`
    QPushButton* stationButton_ = nullptr; // `Button44`
    QWidget* descriptionPanel_ = nullptr;  // `Panel80`
    QLabel* videoTitle_ = nullptr;     // `Label89`
    QPlainTextEdit* description_ = nullptr; // `Memo6`
    QMenu* menu_ = nullptr;            // `menuweb`

    QUrl defaultAddress_;
    QUrl lastAddress_;
    QUrl failedAddress_;
    QUrl pendingAddress_;  // loaded when the hub is shown next (the page was discarded)
    bool mediaFlag_ = false;          // `HubReloadFlag`
    bool headerWasShown_ = true;
    bool wasShown_ = false;
    bool pageFullScreen_ = false;
};

} // namespace korvex
