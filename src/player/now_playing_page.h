// The now-playing page ("show"): the large cover with title, artist and the compact player,
// and the list view ListViewnowplay over the now-playing list with its menu
// (MenuNowplaying: add, open URL, save as playlist, remove, clear, add to playlist) and drops.
// Also the side panel's "play" page, a second view of the same list.
#pragma once
#include "player/player_controls.h"
#include "playlists/hand_in.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QWidget;

namespace korvex {

class LyricsPanel;
class NowPlayingModel;

class NowPlayingPage : public QObject {
    Q_OBJECT
public:
    // Builds into `showPage` (the "show" page) and `sidePage` (the side panel's "play" page,
    // may be null); fills the compact controls of `controls`.
    NowPlayingPage(QWidget* showPage, QWidget* sidePage, NowPlayingList& list, PlaylistServices& services,
                   OpenPlaylist& openPlaylist, PlayerControls& controls, QObject* parent = nullptr);

    QTreeView* queueView() const { return view_; }
    QTreeView* sideList() const { return sideView_; }
    QMenu* queueMenu() const { return menu_; }
    // The lyrics of the playing track, in the list panel's place while its tab is chosen.
    LyricsPanel* lyricsPanel() const { return lyrics_; }
    void showLyrics(bool show);
    bool lyricsShown() const;

    // Files dropped on the page: media files join the list, the last becomes current without
    // playing. Returns how many were added.
    int dropFiles(const QStringList& paths);

    // Selects in both list views the first row playing `path`; none when no row plays it.
    void selectItem(const QString& path);

    // The narrow layout (window narrower than 620): the list takes the picture area's place.
    void setNarrow(bool narrow);
    bool narrow() const { return narrow_; }

    // Dialog steps, replaceable by tests.
    std::function<QStringList()> chooseFiles;
    std::function<QString()> askUrl;
    std::function<QString()> askPlaylistName;
    std::function<void(const QString&)> showMessage;
    // The large cover's swipes: the previous and the next item (the play control's, which
    // slide the cover).
    std::function<void()> previous;
    std::function<void()> next;
    // The side panel's play page is asked for after a drop.
    std::function<void()> showSidePlayPage;
    // The media file patterns ("*.mp3;*.ogg;…") of the open-files dialog.
    QString mediaPatterns;
    // The path that plays now (for "add to playlist").
    std::function<QString()> playingPath;

    void addFiles();
    void openUrl();
    void saveAsPlaylist();
    void removeSelected();
    void clearList();
    void addPlayingToPlaylist(const QString& playlistName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildShow(QWidget* page, PlayerControls& c);
    void buildSide(QWidget* page);
    void buildMenu();
    void selectCurrent();
    void selectRow(int row);
    QString fileFilter() const;

    NowPlayingList& list_;
    PlaylistServices& services_;
    OpenPlaylist& openPlaylist_;
    NowPlayingModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QTreeView* sideView_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* toPlaylist_ = nullptr;
    QWidget* panel97_ = nullptr;    // picture area
    QWidget* panel121_ = nullptr;   // the list panel
    QWidget* panel3422_ = nullptr;  // wide host of the list panel
    QWidget* pictureColumn_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    LyricsPanel* lyrics_ = nullptr;
    QToolButton* queueTab_ = nullptr;  // `NowplayingQueueTab`
    QToolButton* lyricsTab_ = nullptr; // `NowplayingLyricsTab`
    QList<QToolButton*> queueTools_;
    bool narrow_ = false;
};

} // namespace korvex
