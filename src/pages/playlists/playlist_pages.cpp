/*
 * Connects the playlist grid and the open-playlist page to the main window. The constructor builds
 * each page only if its notebook page exists, forwards the window hooks to the open page, and
 * reacts to the grid's signals so that the open playlist follows renames and removals. Navigation
 * methods switch the three notebook levels, refresh the grid and set the caption and back state
 * through the Navigator. ui() packs the dialogs and page actions into a PlaylistUi for the free
 * functions that handle drops, opening and playing.
 */
#include "pages/playlists/playlist_pages.h"

#include "core/lang/interface_texts.h"
#include "pages/playlists/log.h"
#include "pages/playlists/open_playlist_page.h"
#include "pages/playlists/playlist_grid_page.h"
#include "pages/playlists/playlist_texts.h"
#include "playlists/m3u_list.h"
#include "ui/column_layout.h"
#include "ui/notebook_pages.h"
#include "ui/platform/file_manager.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

namespace korvex {
namespace {
// Page names within the playlists notebook, shared by the constructor, navigation, pageShown and
// popupMenu.
const QString kList = QStringLiteral("list");
const QString kOpen = QStringLiteral("mplay");
} // namespace

PlaylistPages::PlaylistPages(QWidget* window, PlaylistFrame frame, PlaylistServices& services,
                             NowPlayingList& nowPlaying, OpenPlaylist& open, Navigator& navigator,
                             PlaylistPageHooks hooks, const QString& cacheFolder)
    : QObject(window), frame_(std::move(frame)), services_(services), nowPlaying_(nowPlaying),
      open_(open), navigator_(navigator), hooks_(std::move(hooks)),
      dialogs_(PlaylistDialogs::forWindow(window)) {
    // Either page may be missing from the window, so grid_ and openPage_ can stay null, and every
    // later use checks them.
    if (QWidget* list = notebookPage(frame_.playlists, kList)) {
        grid_ = new PlaylistGridPage(list, services_, dialogs_, this, cacheFolder);
        grid_->nowPlayingPaths = [this] { return nowPlaying_.Listplaingfile(); };
        connect(grid_, &PlaylistGridPage::playlistOpened, this, &PlaylistPages::openPlaylist);
        // The name match ignores case, and an open playlist with no file path is left alone.
        connect(grid_, &PlaylistGridPage::playlistRenamed, this,
                [this](const QString& oldName, const QString& newName) {
                    // The open playlist follows its file to the new name.
                    if (open_.isOpen() && open_.name().compare(oldName, Qt::CaseInsensitive) == 0 &&
                        !open_.path().isEmpty())
                        open_.open(newName, services_.store.pathOf(newName));
                });
        connect(grid_, &PlaylistGridPage::playlistRemoved, this, [this](const QString& name) {
            // The playlist is closed only when its file is really gone, so a failed removal keeps
            // it open.
            if (open_.isOpen() && open_.name().compare(name, Qt::CaseInsensitive) == 0 &&
                !open_.path().isEmpty() && !QFileInfo::exists(open_.path()))
                open_.close();
        });
        connect(grid_, &PlaylistGridPage::filesDropped, this, [this](const QStringList& paths) {
            // Drops on the grid are handled as library-page drops with the playlist grid shown.
            DropContext context;
            context.page = DropContext::Page::Library;
            context.playlistGridShown = true;
            WMDropFiles(services_, paths, context, nowPlaying_, open_, ui());
        });
    }
    if (QWidget* mplay = notebookPage(frame_.playlists, kOpen)) {
        OpenPlaylistHooks pageHooks;
        pageHooks.queueNext = hooks_.queueNext;
        pageHooks.addToPlaylist = hooks_.addToPlaylist;
        pageHooks.editTags = hooks_.editTags;
        pageHooks.releaseFile = hooks_.releaseFile;
        pageHooks.showInFolder = [](const QString& path) { return showInFileManager(path); };
        pageHooks.backToGrid = [this] { backToGrid(); };
        pageHooks.mediaPatterns = hooks_.mediaPatterns;
        openPage_ = new OpenPlaylistPage(mplay, services_, nowPlaying_, open_, dialogs_,
                                         std::move(pageHooks), this);
    }
    // Without a menu entry or search widgets, the matching connections are simply not made.
    if (frame_.entry)
        connect(frame_.entry, &QAbstractButton::clicked, this, &PlaylistPages::openGrid);
    if (frame_.searchButton && frame_.search)
        connect(frame_.searchButton, &QAbstractButton::clicked, this,
                [this] { search(frame_.search->text()); });
}

// True only when the main, library and playlists notebooks all show the pages on the path down to
// `page`.
bool PlaylistPages::pageShown(const QString& page) const {
    return activeNotebookPage(frame_.main) == names::mainPage::lib &&
           activeNotebookPage(frame_.library) == names::libraryPage::playlist &&
           activeNotebookPage(frame_.playlists) == page;
}

void PlaylistPages::setCaption(const QString& text) {
    navigator_.setHeaderTitle(text);
}

// Falls back to a fixed interface text when there is no entry button or its text is blank.
QString PlaylistPages::gridCaption() const {
    return frame_.entry && !frame_.entry->text().isEmpty() ? frame_.entry->text() : itext(19);
}

// Switches all three notebook levels, so the grid shows from any page of the window, and closes
// the side panel.
void PlaylistPages::openGrid() {
    selectNotebookPage(frame_.main, names::mainPage::lib);
    selectNotebookPage(frame_.library, names::libraryPage::playlist);
    selectNotebookPage(frame_.playlists, kList);
    if (grid_)
        grid_->refresh();
    setCaption(gridCaption());
    navigator_.setBackAvailable(false);
    navigator_.closeSidePanel();
}

void PlaylistPages::showOpenPage() {
    selectNotebookPage(frame_.main, names::mainPage::lib);
    selectNotebookPage(frame_.library, names::libraryPage::playlist);
    selectNotebookPage(frame_.playlists, kOpen);
    if (openPage_)
        openPage_->reload();
    setCaption(open_.name());
    // The way back starts afresh at the open playlist: it leads to the grid, not further.
    navigator_.setBackAvailable(true);
}

// The name is resolved through the store first. An unknown name or a file that will not open shows
// the unreadable message and refreshes the grid instead of switching pages.
bool PlaylistPages::openPlaylist(const QString& name) {
    const QString stored = services_.store.existingName(name);
    if (stored.isEmpty() || !open_.open(stored, services_.store.pathOf(stored))) {
        if (dialogs_.message)
            dialogs_.message(QString(), itext(PlaylistPageText::ListUnreadable) +
                                            QStringLiteral("\n\"") + name + u'"');
        if (grid_)
            grid_->refresh();
        return false;
    }
    showOpenPage();
    return true;
}

// Only the playlists notebook changes here, since the open page already sits under the library's
// playlist page.
void PlaylistPages::backToGrid() {
    selectNotebookPage(frame_.playlists, kList);
    if (grid_) {
        grid_->refresh();
        // Reselects the playlist that was open, so the user lands back on its tile.
        grid_->select(open_.name());
    }
    setCaption(gridCaption());
    navigator_.setBackAvailable(false);
}

// Returns false and does nothing unless the open-playlist page exists and is the page on screen.
bool PlaylistPages::search(const QString& query) {
    if (!pageShown(kOpen) || !openPage_)
        return false;
    openPage_->search(query);
    return true;
}

// Routes the menu request to whichever playlists page is active, and the grid is the default.
void PlaylistPages::popupMenu(const QPoint& globalPos) {
    if (activeNotebookPage(frame_.playlists) == kOpen) {
        if (openPage_)
            openPage_->popupMenu(globalPos);
    } else if (grid_) {
        grid_->popupMenu(globalPos);
    }
}

// Built afresh on each call. Its lambdas capture this, and missing dialog functions make messages
// silent and confirmations No.
PlaylistUi PlaylistPages::ui() {
    PlaylistUi ui;
    ui.showMessage = [this](const QString& caption, const QString& text) {
        if (dialogs_.message)
            dialogs_.message(caption, text);
    };
    ui.confirm = [this](const QString& question) {
        return dialogs_.confirm && dialogs_.confirm(QString(), question);
    };
    ui.showFolder = hooks_.showFolder;
    ui.showOpenPlaylist = [this] { showOpenPage(); };
    ui.refreshGrid = [this] {
        if (grid_)
            grid_->refresh();
    };
    return ui;
}

// Only M3UError is caught here. It is logged, shown as an unreadable list, and turned into
// OpenOutcome::Failed.
OpenOutcome PlaylistPages::openFileFolder(const QString& path) {
    try {
        return OpenFilefolder(services_, path, nowPlaying_, open_, ui());
    } catch (const M3UError& e) {
        qCWarning(lcPlaylistPages) << e.what();
        if (dialogs_.message)
            dialogs_.message(QString(), itext(PlaylistPageText::ListUnreadable) +
                                            QStringLiteral("\n\"") + path + u'"');
        return OpenOutcome::Failed;
    }
}

bool PlaylistPages::playRows(const QList<PlaylistRow>& rows, int index) {
    return playFromRows(services_, rows, index, nowPlaying_, ui());
}

// The grid is refreshed only while it is on screen. The open playlist is reopened from its file
// unless a search is showing or the file is gone.
void PlaylistPages::playlistsChanged() {
    if (pageShown(kList) && grid_)
        grid_->refresh();
    // Lines put in front of the open playlist's file show at once.
    if (open_.isOpen() && !open_.path().isEmpty() && !open_.searchShown() &&
        QFileInfo::exists(open_.path()))
        open_.open(open_.name(), open_.path());
}

void PlaylistPages::loadColumnLayout(const QString& path) {
    if (openPage_)
        korvex::loadColumnLayout(openPage_->view()->horizontalHeader(), path);
}

// Without an open page there is nothing to save, and that counts as success.
bool PlaylistPages::saveColumnLayout(const QString& path) const {
    return !openPage_ || korvex::saveColumnLayout(openPage_->view()->horizontalHeader(), path);
}

} // namespace korvex
