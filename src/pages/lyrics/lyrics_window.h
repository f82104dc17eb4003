// The lyrics window (`TFormlyrics`): the user picks one of the two lyrics sites, browses its
// search results for the artist and title in an embedded browser, and on a lyrics page takes
// the lyrics; the page is fetched and read without blocking the window, and only lyrics that
// were found leave it (lyricsTaken), so a page without lyrics never wipes the tag editor's.
#pragma once
#include "online/lyrics/lyrics_fetch.h"
#include "online/lyrics/lyrics_site.h"
#include "online/service_config.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWebEngineView;

namespace korvex {

class LyricsWindow : public QWidget {
    Q_OBJECT
public:
    // The views of `Notebook1`.
    static constexpr char kBrowserView[] = "0";
    static constexpr char kLoadingView[] = "1";
    static constexpr char kChoiceView[] = "2";

    explicit LyricsWindow(const ServiceConfig& config, QWidget* parent = nullptr);
    ~LyricsWindow() override;

    // Find lyrics: shows the window for the search words and starts over (loadlyrics): a blank
    // browser, the loading view for two seconds, then the choice of sites. The Russian site is
    // offered only with the Russian interface.
    void findLyrics(const QString& words);
    // The site buttons (`Button2`, `Button3`): the site's search for the words in the browser.
    void chooseSite(LyricsSite site);
    // `SpeedButton1`: the browser goes back one page.
    void back();
    // `Button1`: reads the lyrics page in view; found lyrics are announced and the window
    // closes; otherwise the window says why and stays.
    void takeLyrics();

    QString view() const;
    QString searchWords() const { return words_; }
    std::optional<LyricsSite> site() const { return site_; }
    QUrl lyricsPage() const { return lyricsPage_; }
    bool fetching() const { return reply_ != nullptr; }
    QWebEngineView* browser() const { return browser_; }
    // The notice under the browser ("no lyrics found", a failed fetch); empty when none.
    QString notice() const;

Q_SIGNALS:
    void lyricsTaken(const QString& lyrics);
    // A take-lyrics step ended (found, not found or failed).
    void takeFinished(korvex::LyricsPageResult::Outcome outcome);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildTopBar();
    void buildViews();
    void buildBottomBar();
    void applyTexts();
    void showView(const char* name);
    void onAddressChanged(const QUrl& url);
    void finishTake(const LyricsPageResult& result);
    void cancelFetch();
    void setNotice(const QString& text);

    ServiceConfig config_;
    QString words_;
    std::optional<LyricsSite> site_; // `Label9`
    QUrl lyricsPage_;                // `Label3`
    QPointer<QNetworkReply> reply_;
    quint64 takeSerial_ = 0; // a step's answer counts only while it is the latest
    QTimer choiceTimer_;     // `Timer1`

    QStackedWidget* views_ = nullptr;   // `Notebook1`
    QWebEngineView* browser_ = nullptr; // `Chromium1`
    QToolButton* backButton_ = nullptr; // `SpeedButton1`
    QLabel* title_ = nullptr;           // `Label6`
    QLabel* loadingText_ = nullptr;
    QLabel* heading_ = nullptr;         // `Label7`
    QLabel* russianLine_ = nullptr;     // `Label8`
    QPushButton* azButton_ = nullptr;   // `Button2`
    QPushButton* lwButton_ = nullptr;   // `Button3`
    QPushButton* takeButton_ = nullptr; // `Button1`
    QLabel* noticeLabel_ = nullptr;     // `LyricsNotice`
};

} // namespace korvex
