// The library's video page (page "video" of `NotebookLIB`): the thumbnail grid
// `ImageEnMView2` of the files of "video.list", newest line first, its menu `videomenulist`
// (play, queue next, add to playlist, copy files, show in folder, delete) and playing the grid
// by a double click.
#pragma once
#include "pages/library/library_frame.h"
#include "ui/navigator.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QListView;
class QMainWindow;
class QMenu;
class QAction;
class QWidget;

namespace korvex {

class VideoGridModel;
class VideoThumbLoader;

struct VideoPageHooks {
    // Replaces the now-playing list with the grid's files and plays the one at the index. The
    // player may refuse (it then says why itself).
    std::function<void(const QStringList& paths, int index)> playVideos;
    // Inserts the files after the current now-playing entry.
    std::function<void(const QStringList& paths)> queueNext;
    // Offers the files to a playlist (the side page of the playlists).
    std::function<void(const QStringList& paths)> addToPlaylist;
    // Stops playback and lets go of the file when it is the one playing.
    std::function<void(const QString& path)> releaseIfPlaying;
    // Dialogs; the defaults are the platform's folder chooser and message boxes.
    std::function<QString(const QString& caption)> chooseFolder;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& message)> report;
    // Shows a file in the file manager; the default asks the desktop.
    std::function<void(const QString& path)> showInFolder;
    // Whether the library pages show a folder-page scan.
    std::function<bool()> folderPageOpen;
    // Leaves a folder-page scan, as that page's close button `SpeedButton27` does.
    std::function<void()> leaveFolderScan;
};

class VideoGridPage : public QObject {
    Q_OBJECT
public:
    // Builds the grid into `page`; `frame` holds the header caption, the notebooks and `c2`;
    // `window` parents the dialogs. `cacheFolder` empty: the default.
    VideoGridPage(QMainWindow* window, LibraryFrame frame, QWidget* page, Navigator& navigator,
                  VideoPageHooks hooks, const QString& cacheFolder = {}, QObject* parent = nullptr);

    // The library video page (`c2`, `SpeedButton72`): closes the folder page, shows the page
    // and fills the grid from "video.list".
    void open();
    // The tiles in display order (the candidates of the page's find-next search).
    QStringList paths() const;
    int selectedRow() const;
    void selectRow(int row);

    // The menu commands, on the selected tile.
    void playSelected();
    void queueSelected();
    void addSelectedToPlaylist();
    // Copies in the background: a large video never holds up the window.
    void copySelected();
    void showSelectedInFolder();
    void deleteSelected();

    QMenu* menu() const { return videomenulist; }
    QListView* view() const { return tileView; }
    VideoGridModel* model() const { return model_; }
    VideoThumbLoader* loader() const { return loader_; }

Q_SIGNALS:
    // A copy of the menu ended; `target` is the new file, empty when the copy failed.
    void copyFinished(const QString& source, const QString& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void updateActions();
    QString selectedPath() const;

    QMainWindow* window_;
    LibraryFrame frame_;
    Navigator& navigator_;
    VideoPageHooks hooks_;
    VideoThumbLoader* loader_ = nullptr;
    VideoGridModel* model_ = nullptr;
    QListView* tileView = nullptr; // `ImageEnMView2`
    // Compared only, never called: the viewport still sends events while the grid is being
    // destroyed, when it is no longer a list view to ask.
    const QObject* gridViewport_ = nullptr;
    QMenu* videomenulist = nullptr;
    QAction* actPlay_ = nullptr;
    QAction* actQueue_ = nullptr;
    QAction* actAddToPlaylist_ = nullptr;
    QAction* actCopy_ = nullptr;
    QAction* actShow_ = nullptr;
    QAction* actDelete_ = nullptr;
};

// Builds the video grid into the frame's "video" page of `NotebookLIB` and connects `c2` and
// `SpeedButton72`. Null when the frame has no such page. The window owns the result.
VideoGridPage* installVideoGridPage(QMainWindow* window, const LibraryFrame& frame,
                                    Navigator& navigator, VideoPageHooks hooks);

} // namespace korvex
