// The top-chart page (library page "top", NotebookTOP) over Last.fm and the VK top-chart lists:
// the chart view ("artist": the chart page in a browser without scripts, whose links the
// player handles), the artist page ("music": picture, title and history of visited artists,
// the tabs tracks / biography / top albums / similar artists), the chart playlist ("pl", one
// VK track per chart track, one search a second), the cover of an online track that starts
// playing, the album cover search of the tag editor (side page "addcover") and the Last.fm
// site of an artist. Network work runs through LastFmClient; pictures are fetched into memory
// and decoded off the UI thread. UI thread only.
#pragma once
#include "online/lastfm/lastfm_client.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QWebEngineView;
class QWidget;

namespace korvex {

class Navigator;
class ProgramSettings;
class VkPages;

struct LastFmFrame {
    QStackedWidget* main = nullptr;    // `NotebookMAIN`
    QStackedWidget* library = nullptr; // `NotebookLIB`
    QStackedWidget* side = nullptr;    // `NotebookmainMEnu` (its page "addcover")
    QStackedWidget* top = nullptr;     // `NotebookTOP`
    QLineEdit* search = nullptr;       // the main search box
    QAbstractButton* searchButton = nullptr;
    QAbstractButton* chartEntry = nullptr; // `SpeedButton88`
    QUrl vendorChart;                  // the vendor service's chart page (setting 43 "1")
};

struct LastFmHooks {
    // The status line.
    std::function<void(const QString& text)> status;
    // The notice window: title, text (an OK button).
    std::function<void(const QString& title, const QString& text)> notice;
    // Opens an address in the system's browser.
    std::function<void(const QUrl& url)> openUrl;
    // The album cover found for `item`, the online track that started playing.
    std::function<void(const QString& item, const QImage& cover)> showPlayingCover;
    // The cover taken on "addcover" goes to the tag editor.
    std::function<void(const QImage& cover)> takeCover;
    // Back to the tag editor from "addcover".
    std::function<void()> returnToTagEditor;
};

class LastFmPages : public QObject {
    Q_OBJECT
public:
    LastFmPages(QWidget* window, LastFmFrame frame, LastFmHooks hooks, Navigator& navigator,
                ProgramSettings& settings, VkPages& vk, LastFmConfig config);
    ~LastFmPages() override;

    LastFmClient& client() const { return *client_; }

    // ---- commands ----
    void showChart();                              // `label169`, `SpeedButton88`
    void backToChart();                            // `vktopmenuback`
    void backToLibrary();                          // `artistwebback`
    // The window's back button on this page: back to the library while `artistwebback` shows.
    bool pageBack();
    void chartLinkClicked(const QUrl& url);        // a link of the chart page
    // The artist page for an artist of a list (`A3`, `i2`, `i3`).
    void openArtist(const QString& artist);
    void showTracksTab();                          // `Label204`
    void showBiographyTab();                       // `Label205`
    void showAlbumsTab();                          // `Label206`
    void showSimilarTab();                         // `Label183`
    void pictureActivated(int index);              // a double click in `ImageEnMView13`
    void toggleHistory();                          // `Label203`
    void historyChosen(int row);                   // an entry of `ListBox4`
    void chartPlaylist();                          // `TOPPl`
    void openSite(const QString& artist);          // `L1`, `l2`, `l3`
    // The tag editor's cover search (`Button56` → `Button61`): the side page "addcover".
    void findCover(const QString& artist, const QString& album);
    void takeCover();                              // `Button62`
    void cancelCover();                            // `Button63`
    // An online track started playing: its album's cover goes to the player.
    void onlineTrackStarted(const QString& item, const QString& artist, const QString& title);

    // The chart playlist's pacing: one step every `ms` (100 in the player; tests go faster).
    void setPacingInterval(int ms);

    // ---- state, for the window and the tests ----
    QString lastFmArtist() const { return artist_; }
    QString searchWords() const { return words_; }
    QStringList history() const;
    QStringList chartLines() const { return chartLines_; }
    bool chartBuilt() const { return chartBuilt_; }
    bool chartPlaylistBuilt() const { return playlistBuilt_; }
    bool chartPlaylistRunning() const;
    QWebEngineView* chartView() const { return chartView_; }
    QWidget* artistPanel() const { return artistPanel_; }
    QLabel* artistPicture() const { return artistPicture_; }
    QPlainTextEdit* biography() const { return biography_; }
    QListWidget* pictures() const { return pictures_; }
    QLabel* coverView() const { return coverView_; }
    QImage foundCover() const { return cover_; }
    QString artistTab() const;     // "music", "bio" or "more"
    QString tracksCaption() const; // `Label204`

Q_SIGNALS:
    // The chart page finished loading in the chart view (ok: it loaded).
    void chartShown(bool ok);
    // The artist information of `artist` arrived and is shown.
    void artistShown(const QString& artist);
    // Every picture of the picture view asked for so far has arrived or failed.
    void picturesDone();
    void chartPlaylistFinished(bool ok);
    // The cover search ended: a usable cover is shown (true) or none was found.
    void coverFound(bool usable);

private:
    enum class Pending { None, Artist, Album, FromChart };
    enum class PictureMode { Albums, Similar };

    void build();
    void buildBar(QWidget* topPage);
    void buildChartView(QWidget* page);
    void buildArtistPage(QWidget* page);
    void buildCoverPage(QWidget* page);
    void applyTexts();

    void showTopPage(const QString& view);
    void setPagingShown(bool shown);
    void runTopSearch(const QString& words, Pending pending);
    void topTracksArrived();
    void similarStep(const QString& artist);
    void loadArtistInfo();
    void showArtistTitle(const QString& title);
    void loadChartPage(const QString& file);
    void chartPartArrived();
    void chartTick();
    void failChartPlaylist(const QString& why);
    void loadPicture(const QString& lane, const QString& url,
                     std::function<void(const QImage&)> shown);
    void noteOnce(const QString& text);
    bool needsKey();
    void status(const QString& text) const;
    QString language() const;

    QWidget* window_;
    LastFmFrame frame_;
    LastFmHooks hooks_;
    Navigator& nav_;
    ProgramSettings& settings_;
    VkPages& vk_;
    LastFmClient* client_;

    // State of the top-chart page.
    QString words_;  // `Label201`
    QString artist_; // `Label203`
    bool chartBuilt_ = false;
    bool playlistBuilt_ = false;
    bool albumsLoaded_ = false;
    bool keyNoted_ = false;
    PictureMode mode_ = PictureMode::Albums;
    Pending pending_ = Pending::None;
    QString returnPage_;  // the library page before the artist page opened
    QString returnTitle_; // and its header title
    LastFmArtistInfo info_;
    QStringList albumNames_;
    int picturesWaiting_ = 0;
    quint64 pictureSerial_ = 0; // a new fill of the picture view drops older pictures
    // Chart page building: both charts answer, then the page is written.
    int chartParts_ = 0;
    QList<LastFmEntry> chartArtists_, chartTracks_;
    // Chart playlist.
    QStringList chartLines_;
    int chartLine_ = -1;
    int pacing_ = 0;
    QImage cover_;

    // Top bar.
    QWidget* bar_ = nullptr;
    QToolButton* chartButton_ = nullptr;     // `label169`
    QToolButton* playlistButton_ = nullptr;  // `TOPPl`
    QToolButton* chartBack_ = nullptr;       // `vktopmenuback`
    QToolButton* libraryBack_ = nullptr;     // `artistwebback`
    QLabel* statusCaption_ = nullptr;        // `Panel168`
    QProgressBar* pictureBar_ = nullptr;     // `PictureBar1`
    QProgressBar* pacingBar_ = nullptr;      // `ProgressBar5`
    QTimer* pacingTimer_ = nullptr;          // `Timercreatepl`
    QListWidget* chartList_ = nullptr;       // `ListBoxtoppl`
    // Chart view.
    QWebEngineView* chartView_ = nullptr;    // `Chromium2`
    QLabel* chartNotice_ = nullptr;
    // Artist page.
    QWidget* paging_ = nullptr;              // the VK search row of the tracks tab
    QWidget* artistPanel_ = nullptr;         // `Panel144`
    QLabel* artistPicture_ = nullptr;        // `ImageEnView1`
    QPushButton* artistTitle_ = nullptr;     // `Label203`
    QListWidget* history_ = nullptr;         // `ListBox4`
    QPushButton* tracksTab_ = nullptr;       // `Label204`
    QPushButton* bioTab_ = nullptr;          // `Label205`
    QPushButton* albumsTab_ = nullptr;       // `Label206`
    QPushButton* similarTab_ = nullptr;      // `Label183`
    QStackedWidget* artistTabs_ = nullptr;   // `NotebookTopArtist`
    QPlainTextEdit* biography_ = nullptr;    // `Memo14`
    QListWidget* pictures_ = nullptr;        // `ImageEnMView13`
    // Cover search.
    QLabel* coverArtist_ = nullptr;          // `Label179`
    QLabel* coverAlbum_ = nullptr;           // `Label180`
    QLabel* coverView_ = nullptr;            // `ImageEnView7`
    QPlainTextEdit* coverAddresses_ = nullptr; // `Memo13`
    QPushButton* takeCover_ = nullptr;       // `Button62`
};

LastFmPages* installLastFmPages(QWidget* window, const LastFmFrame& frame, LastFmHooks hooks,
                                Navigator& navigator, ProgramSettings& settings, VkPages& vk,
                                const LastFmConfig& config);

} // namespace korvex
