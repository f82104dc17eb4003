// The VK pages of the main window: the music view of library page "vk" (ListViewVK, the
// profile header, paging, lyrics, download progress), the side page "VK" with its commands and
// the VK settings, the friends and albums views, the album chooser, the list menu MenulistVK,
// and the two top-chart lists (ListViewtop, ListViewtoppl). Owns the VK session, the request
// layer and the audio model, and plays VK rows through the now-playing list and the player
// core. UI thread only.
#pragma once
#include "online/vk/vk_audio.h"
#include "online/vk/vk_config.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace korvex {

class Navigator;
class NowPlayingList;
class PlayerCore;
class ProgramSettings;
class SecretStore;
class VkApi;
class VkDownloads;
class VkSession;
class VkTrackModel;
struct PlaylistServices;

// The parts of the window the VK pages live in; a part left null is one this window lacks.
struct VkFrame {
    QStackedWidget* main = nullptr;    // `NotebookMAIN`
    QStackedWidget* library = nullptr; // `NotebookLIB`
    QStackedWidget* side = nullptr;    // `NotebookmainMEnu`
    QStackedWidget* showVk = nullptr;  // `NotebookShowVk`
    QStackedWidget* vkSide = nullptr;  // `NotebookVK` on side page "vkfr"
    QStackedWidget* top = nullptr;     // `NotebookTOP`
    QWidget* header = nullptr;         // `Panel1`
    QWidget* playerBar = nullptr;      // `Panel4`
    QAbstractButton* entry = nullptr;  // `f11`
    QLineEdit* search = nullptr;       // the main search box
    QAbstractButton* searchButton = nullptr;
};

struct VkPlayer {
    PlayerCore* core = nullptr;
    NowPlayingList* nowPlaying = nullptr;
};

// What the pages ask of the user; each is a dialog of the window when unset.
struct VkHooks {
    std::function<bool(const QString& caption, const QString& question)> confirm;
    std::function<QString(const QString& title)> askText;
    std::function<QString(const QString& prompt, const QString& start)> chooseFolder;
    std::function<void(const QString& text)> inform;
    // The status line; unset: the player core's notice.
    std::function<void(const QString& text)> status;
    // Tag reading and the playlist store for the downloads playlist; unset: lines from VK's
    // own title and artist in "PlayLists".
    const PlaylistServices* playlists = nullptr;
    // Where the sign-in starts: tests give a memory-only store.
    SecretStore* secrets = nullptr;
};

class VkPages : public QObject {
    Q_OBJECT
public:
    VkPages(QWidget* window, VkFrame frame, VkHooks hooks, Navigator& navigator,
            ProgramSettings& settings, VkPlayer player, VkConfig config);
    ~VkPages() override;

    VkSession& session() const { return *session_; }
    VkApi& api() const { return *api_; }
    VkAudio& audio() const { return *audio_; }
    VkDownloads& downloads() const { return *downloads_; }
    const VkTrackContext& trackContext() const { return context_; }

    QTableView* musicView() const { return list_; }
    QTableView* topView() const { return topList_; }
    QTableView* chartView() const { return chartList_; }
    QMenu* listMenu() const { return menu_; }
    // The now-playing menu's entry (`d16`): the playing VK track into my audio.
    QAction* addPlayingAction() const { return addPlaying_; }

    // ---- commands, as their controls start them ----
    void openPage();                         // `f11`, hand-off code "01", the start argument
    void signIn();                           // `Button29`
    void signOut();                          // `Label1162`
    void searchFromBox();                    // the main search box while the VK music view shows
    void search(const QString& words);       // `Button28`
    void playRow(QTableView* view, int row); // a double click in a VK list
    void queueSelected(QTableView* view);    // `a4` / `a6`
    void addSelected(QTableView* view);      // `d14` / `a5`
    void deleteSelected();                   // `N30`
    void chooseAlbumForSelected();           // `N43`
    void moveSelectedToAlbum();              // `Button59`
    void newAlbum();                         // `Button34`
    void deleteAlbum();                      // `Button35`
    void showLyrics();                       // `f12`
    void searchArtist();                     // `N32`
    void download();                         // `D19`
    void filterFriends();                    // `Edit21` / `SpeedButton68`
    void setBroadcast(bool on);              // `ToggleSwitch1`
    // The player started an item: a VK track becomes "the playing one" and is broadcast.
    void itemStarted(const QString& item);

    QList<int> selectedRows(QTableView* view) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMusicPage(QWidget* page);
    void buildSidePage(QWidget* page);
    void buildFriendsAndAlbums();
    void buildTopLists();
    void buildMenu();
    void wire();
    void applyTexts();
    QTableView* makeList(QWidget* parent, const char* name, VkTrackModel* model);
    const QList<VkTrackRow>* rowsOf(QTableView* view) const;

    void signedIn();
    void showView();
    void showTracks();
    void showFriends();
    void showAlbums();
    void showProfilePicture(QLabel* target, const QString& url);
    void showLyricsText(const QString& caption, const QString& text);
    void status(const QString& text) const;
    bool confirm(const QString& caption, const QString& question) const;
    QString downloadFolder() const;
    void runDownload();
    void openSide(const QString& page);
    bool musicViewShown() const;

    QWidget* window_;
    VkFrame frame_;
    VkHooks hooks_;
    Navigator& navigator_;
    ProgramSettings& settings_;
    VkPlayer player_;
    VkConfig config_;

    SecretStore* secrets_;
    VkSession* session_;
    VkApi* api_;
    VkAudio* audio_;
    VkDownloads* downloads_;
    VkTrackContext context_;
    VkTrackModel* model_;
    VkTrackModel* topModel_;
    VkTrackModel* chartModel_;

    // Music view.
    QTableView* list_ = nullptr;
    QLabel* profilePicture_ = nullptr; // `ImageEnView4`
    QLabel* userName_ = nullptr;       // `Label69`
    QLabel* ownerName_ = nullptr;      // `Label73`
    QLabel* friendPicture_ = nullptr;  // `ImageEnView5`
    QLabel* notSetUp_ = nullptr;
    QLabel* countLine_ = nullptr;      // `Panel169`
    QToolButton* next_ = nullptr;      // `SpeedButton48`
    QToolButton* previous_ = nullptr;  // `SpeedButton49`
    QProgressBar* progress_ = nullptr; // `ProgressBar3`
    QToolButton* cancelDownload_ = nullptr;
    QWidget* lyricsPanel_ = nullptr;
    QLabel* lyricsTitle_ = nullptr;    // `Label70`
    QPlainTextEdit* lyrics_ = nullptr; // `Memo3`
    // Side page "VK".
    QCheckBox* broadcast_ = nullptr; // `ToggleSwitch1`
    QLineEdit* pageSize_ = nullptr;  // `Edit18`
    QLineEdit* folder_ = nullptr;    // `Edit19`
    QPushButton* signIn_ = nullptr;  // `Button29`
    QLabel* signOut_ = nullptr;      // `Label1162`
    // Friends and albums.
    QLineEdit* friendFilter_ = nullptr;   // `Edit21`
    QListWidget* friends_ = nullptr;      // `ListBox9`
    QListWidget* albums_ = nullptr;       // `ListBox15`
    QListWidget* albumChooser_ = nullptr; // `ListBox36`
    QPushButton* newAlbum_ = nullptr;     // `Button34`
    QPushButton* deleteAlbum_ = nullptr;  // `Button35`
    // Top-chart lists.
    QTableView* topList_ = nullptr;   // `ListViewtop`
    QTableView* chartList_ = nullptr; // `ListViewtoppl`
    QLineEdit* topWords_ = nullptr;
    QLineEdit* topPageSize_ = nullptr; // `Edit24`
    QLineEdit* chartLine_ = nullptr;
    QToolButton* topPrevious_ = nullptr; // `vktopback`
    QMenu* topMenu_ = nullptr;
    // List menu.
    QMenu* menu_ = nullptr;            // `MenulistVK`
    QAction* addPlaying_ = nullptr;    // `d16`
    QAction* deleteAction_ = nullptr;  // `N30`
    QAction* toAlbumAction_ = nullptr; // `N43`
    QStringList downloadFailures_;
};

// Builds the VK pages into `frame` and wires the player's item start.
VkPages* installVkPages(QWidget* window, const VkFrame& frame, VkHooks hooks, Navigator& navigator,
                        ProgramSettings& settings, VkPlayer player, const VkConfig& config);

} // namespace korvex
