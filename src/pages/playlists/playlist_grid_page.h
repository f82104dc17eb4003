// The playlist grid ("list" of `NotebookPLAYLIST`): one tile per playlist with the first cover
// found among its rows, the tool bar (new, import, export, save the queue as a playlist), the
// name panel that creates and renames, and the grid's menu `menusaveplaylist`.
#pragma once
#include "pages/playlists/playlist_dialogs.h"
#include "playlists/playlist_services.h"

#include <QObject>
#include <QPoint>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace korvex {

class TileModel;
class TileDelegate;
class TilePictureLoader;

class PlaylistGridPage : public QObject {
    Q_OBJECT
public:
    // Tile pictures are cached in `cacheFolder` (empty: the user's cache folder, shared with
    // the library grid).
    PlaylistGridPage(QWidget* page, PlaylistServices& services, PlaylistDialogs& dialogs,
                     QObject* parent = nullptr, const QString& cacheFolder = {});

    // RefreshPlaylistGrid: the tiles of the playlists on disk now; the selection stays on
    // the same name where it can.
    void refresh();
    QStringList names() const;
    // The selected tile's playlist; empty when none.
    QString selectedName() const;
    void select(const QString& name);

    // The name panel: create (empty field) or rename (the selected name in it). Enter in the
    // field presses OK.
    void startCreate();
    void startRename();
    // OK: creates or renames as the panel was opened for. An empty name closes the panel; a
    // taken name shows interface text 359 and keeps it. The field is emptied every time.
    StoreResult acceptName(const QString& name);
    bool namePanelShown() const;

    // Asks (texts 294 and 127) and deletes the selected playlist.
    StoreResult deleteSelected();
    // Copies every playlist into a folder the user picks (caption text 125).
    int exportAll();
    // Imports a ".zpl" or M3U file the user picks; a taken name asks text 360 first.
    StoreResult importFile();
    // The now-playing paths as a new playlist named by the user (prompt text 296).
    StoreResult saveQueue(const QStringList& nowPlayingPaths);

    void popupMenu(const QPoint& globalPos);
    QMenu* menu() const { return menusaveplaylist; }
    QListView* grid() const { return tileView; }
    TileModel* tileModel() const { return model_; }
    TilePictureLoader* pictureLoader() const { return loader_; }

    // The paths the queue is taken from when "save the queue" is pressed on the tool bar.
    std::function<QStringList()> nowPlayingPaths;

Q_SIGNALS:
    void playlistOpened(const QString& name); // double click
    void playlistRenamed(const QString& oldName, const QString& newName);
    void playlistRemoved(const QString& name);
    // Local files dropped on the grid (lists become playlists; the page refreshes itself).
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNamePanel(const QString& text);
    void hideNamePanel();
    void showStoreFailure(StoreResult result, const QString& name);
    void requestVisiblePictures();

    PlaylistServices& services_;
    PlaylistDialogs& dialogs_;
    QString renaming_; // the playlist the name panel renames; empty: it creates
    bool requestPosted_ = false;
    QFrame* toolBar_ = nullptr;
    QLabel* titleLabel = nullptr;           // `Label151`
    QToolButton* newButton = nullptr;       // `SpeedButton80`
    QToolButton* importButton = nullptr;    // `SpeedButton81`
    QToolButton* exportButton = nullptr;    // `SpeedButton82`
    QToolButton* saveQueueButton = nullptr; // `SpeedButton77`, saves the queue as a playlist
    QFrame* namePanel_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* nameOk_ = nullptr;
    QPushButton* nameCancel_ = nullptr;
    QListView* tileView = nullptr; // `ImageEnMView2`
    // Compared only, never called: the viewport still sends events while the view is being
    // destroyed, when it is no longer a view to ask.
    const QObject* viewport_ = nullptr;
    TilePictureLoader* loader_ = nullptr;
    TileModel* model_ = nullptr;
    TileDelegate* delegate_ = nullptr;
    QMenu* menusaveplaylist = nullptr;
    QAction* rename_ = nullptr;
    QAction* delete_ = nullptr;
};

} // namespace korvex
