// The folder page (side page "folder"): a tree of the machine's folders, its scan button that
// shows the files of the chosen folder in the library pages without storing them, and its close
// button `SpeedButton27` that brings the library back. The page knows which of the two the
// library pages show: a folder-page scan or the library.
#pragma once
#include "pages/library/library_frame.h"
#include "ui/navigator.h"

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QFileSystemModel;
class QLabel;
class QMainWindow;
class QPushButton;
class QToolButton;
class QTreeView;
class QWidget;

namespace korvex {

class LibraryModel;

struct FolderPageHooks {
    // The all-songs page read afresh from "media.list" (the all-songs button `d4`).
    std::function<void()> openAllSongs;
    // The library settings page's full-scan button `Button4`: pressing it leaves a folder-page
    // scan first. Null when there is no such page.
    QAbstractButton* fullScan = nullptr;
};

class FolderPage : public QObject {
    Q_OBJECT
public:
    // Builds the page into `page`; a scan sets the header title, hides the frame's notice and
    // closes the side panel.
    FolderPage(LibraryFrame frame, QWidget* page, LibraryModel& model, Navigator& navigator,
               FolderPageHooks hooks, QObject* parent = nullptr);

    // The folder chosen in the tree; empty when none.
    QString selectedFolder() const;
    // Moves the tree to a folder (opening its parents); false when it is not a folder.
    bool selectFolder(const QString& folder);
    // The library pages show this page's scan rather than the stored library.
    bool folderScanShown() const { return folderScanShown_; }

    // The scan button: the chosen folder's files in the library pages.
    void scan();
    // The close button: back to the library when a folder-page scan is shown; else nothing.
    void close();
    // `SpeedButton688`: the tree goes to the desktop folder (the home folder without one).
    void goToDesktop();

    QTreeView* tree() const { return folderTree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void folderScanBuilt();
    void keepChoiceInView();
    void startBrowsing();
    bool moveTo(const QString& folder);

    LibraryFrame frame_;
    QWidget* page_;
    LibraryModel& model_;
    Navigator& navigator_;
    FolderPageHooks hooks_;
    QFileSystemModel* folders_ = nullptr;
    bool browsing_ = false;
    // A folder chosen before the tree was first shown; the tree opens there.
    QString wanted_;
    // While the tree still reads the chosen folder's parents, their rows move; the choice is
    // kept in view until the user takes over or a few seconds have passed.
    QString keepInView_;
    qint64 keepInViewUntil_ = 0;
    bool folderScanShown_ = false;
    QLabel* caption_ = nullptr;
    QTreeView* folderTree = nullptr; // `ShellTreeView1`
    // Compared only, never called: the viewport still sends events while the tree is being
    // destroyed, when it is no longer a tree to ask.
    const QObject* treeViewport_ = nullptr;
    QToolButton* desktopButton = nullptr; // `SpeedButton688`
    QPushButton* scanButton = nullptr;    // `Button24`
    QToolButton* closeButton = nullptr;   // `SpeedButton27`
};

// Builds the folder page into the side page "folder" of the frame's `NotebookmainMEnu`. Null
// when the frame has no such page. The window owns the result.
FolderPage* installFolderPage(QMainWindow* window, const LibraryFrame& frame, LibraryModel& model,
                              Navigator& navigator, FolderPageHooks hooks);

} // namespace korvex
