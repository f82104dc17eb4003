/*
 * Wires the library's notebook pages to the library model. The constructor builds each page only
 * when the frame provides its named notebook page, so later methods check their page pointer and
 * return early when it is missing. Frame buttons, the grid's groupOpened signal and the model's
 * signals all lead into a few navigators (openAllSongs, openGroupGrid, showGroup), which pick the
 * notebook page, fill it from sourceColumns() and set the header caption. The group header's open
 * state, backShown_ and gridCaption_ are shared state: leaveGroup closes the header and withdraws
 * the way back, and returnToGrid restores the grid's caption. The object also filters window
 * resizes, wheel events on the song list's viewport and clicks on the empty-library prompt.
 */
#include "pages/library/library_pages.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "pages/library/add_to_playlist.h"
#include "pages/library/desktop_link.h"
#include "pages/library/group_grid_page.h"
#include "pages/library/group_header.h"
#include "pages/library/library_settings_page.h"
#include "pages/library/song_menu.h"
#include "playlists/playlist_store.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QWheelEvent>

namespace korvex {
namespace {

namespace lib = names::libraryPage;
// From this width on the window lays the group header out beside the list.
constexpr int kWideFrom = 620;
// Below this width the narrow header shrinks while the list scrolls down.
constexpr int kShrinkBelow = 619;

} // namespace

LibraryPages::LibraryPages(QMainWindow* window, LibraryFrame frame, ProgramSettings& settings,
                           LibraryModel* model, Navigator& navigator, LibraryPageHooks hooks)
    : QObject(window), window_(window), frame_(std::move(frame)), settings_(settings),
      model_(model), navigator_(navigator), hooks_(std::move(hooks)) {
    // Without a model from the caller, the pages create one parented to this object. It gets its
    // texts and the file types built from an empty pattern list, and it loads its folders before
    // anything below connects to it, since model_ is used without a null check from here on.
    if (!model_) {
        model_ = new LibraryModel(this);
        model_->setTexts({itext(11), itext(205), itext(206), itext(207)});
        model_->setFileTypes(FileTypeTests(FileTypePatterns::build({})));
        model_->loadFolders();
    }

    // The song list, group header and song menu exist only when the frame has the library's "all"
    // page. The header is built on that page but given this object as its QObject parent.
    if (QWidget* all = notebookPage(frame_.library, lib::all)) {
        songs_ = new SongListPage(all, hooks_.playRows, this);
        header_ = new GroupHeader(all);
        header_->setParent(this);
        songs_->setHeader(header_->widget());
        // The header's play request plays row 0, the first row of the group's list as it is shown.
        connect(header_, &GroupHeader::playRequested, this, [this] { songs_->playRow(0); });
        connect(header_, &GroupHeader::albumsOfArtistRequested, this,
                &LibraryPages::openAlbumsOfArtist);
        // Wheel events on the viewport drive the narrow header's compact state in eventFilter. The
        // stored pointer is only compared there.
        songs_->view()->viewport()->installEventFilter(this);
        songsViewport_ = songs_->view()->viewport();

        // The song menu gets a subset of the hooks. addToPlaylist is set only when the side panel
        // has the add-to-playlist page; otherwise it stays unset.
        SongMenuHooks menuHooks;
        menuHooks.queueNext = hooks_.queueNext;
        menuHooks.releaseFile = hooks_.releaseFile;
        menuHooks.editTags = hooks_.editTags;
        menuHooks.youTube = hooks_.youTube;
        menuHooks.webSearch = hooks_.webSearch;
        menuHooks.writeReplayGain = hooks_.writeReplayGain;
        if (notebookPage(frame_.side, names::sidePage::addinpl))
            menuHooks.addToPlaylist = [this](const QList<PlaylistRow>& lines) {
                openAddToPlaylist(lines);
            };
        menu_ = new SongMenu(*songs_, std::move(menuHooks), this);
        connect(songs_, &SongListPage::menuRequested, this, &LibraryPages::popupSongMenu);
    }
    // Without a store from the hooks, the pages create one held by ownStore_, so it lives as long
    // as these pages.
    if (QWidget* addinpl = notebookPage(frame_.side, names::sidePage::addinpl)) {
        PlaylistStore* store = hooks_.playlists;
        if (!store) {
            ownStore_ = std::make_unique<PlaylistStore>();
            store = ownStore_.get();
        }
        addPage_ = new AddToPlaylistPage(addinpl, *store, this);
        addPage_->closePanel = [this] { navigator_.closeSidePanel(); };
        addPage_->playlistsChanged = hooks_.playlistsChanged;
    }
    // Reaching the grid page while a group header is open returns to that group's grid. Reaching
    // any page other than "all" or "sort" closes an open group. Staying on "all" keeps the group.
    if (frame_.library)
        connect(frame_.library, &QStackedWidget::currentChanged, this, [this] {
            // A group's header belongs to its song list only. Whoever turns from a group's list
            // to the grid (this page's back or the window's) finds the grid of that group.
            const QString page = activeNotebookPage(frame_.library);
            if (page == lib::sort && header_ && header_->isOpen())
                returnToGrid(header_->kind());
            else if (page != lib::all)
                leaveGroup();
        });
    // A frame that hands in the back button leaves it to the pages; else the window runs it.
    if (frame_.back)
        connect(frame_.back, &QAbstractButton::clicked, this, &LibraryPages::backFromGroup);
    // Window resizes are handled in eventFilter, which passes the new width to applyWidth.
    window->installEventFilter(this);
    if (QWidget* sort = notebookPage(frame_.library, lib::sort)) {
        grid_ = new GroupGridPage(sort, this);
        connect(grid_, &GroupGridPage::groupOpened, this, &LibraryPages::openGroup);
    }
    // Each grouping button the frame has opens its grid; missing buttons are skipped.
    for (GroupKind kind : {GroupKind::Artist, GroupKind::Album, GroupKind::Genre})
        if (QAbstractButton* b = groupingButton(kind))
            connect(b, &QAbstractButton::clicked, this, [this, kind] { openGroupGrid(kind); });
    if (QWidget* parlib = notebookPage(frame_.settings, names::settingsPage::parlib)) {
        settingsPage_ = new LibrarySettingsPage(parlib, settings_, *model_, this);
        // Before each scan started from the settings page, the notice is hidden and the song list
        // is emptied.
        settingsPage_->setBeforeScan([this] {
            if (frame_.notice)
                frame_.notice->hide();
            if (songs_)
                songs_->showColumns({});
        });
        // Only a change that leaves no folders empties the list and switches to the "nofile" page;
        // other folder changes keep the page shown.
        connect(settingsPage_, &LibrarySettingsPage::foldersChanged, this, [this] {
            if (model_->folders().isEmpty()) {
                if (songs_)
                    songs_->showColumns({});
                selectNotebookPage(frame_.library, lib::nofile);
            }
        });
    }

    if (frame_.noticeButton)
        connect(frame_.noticeButton, &QAbstractButton::clicked, this,
                &LibraryPages::noticeButtonClicked);
    // The empty prompt works as a link: it gets a hand cursor, and its mouse releases are handled
    // in eventFilter.
    if (frame_.emptyPrompt) {
        frame_.emptyPrompt->setCursor(Qt::PointingHandCursor);
        frame_.emptyPrompt->installEventFilter(this);
    }
    connect(model_, &LibraryModel::noticeChanged, this, &LibraryPages::showNotice);

    if (frame_.allSongs)
        connect(frame_.allSongs, &QAbstractButton::clicked, this, &LibraryPages::openAllSongs);
    if (frame_.searchButton && frame_.search)
        connect(frame_.searchButton, &QAbstractButton::clicked, this,
                [this] { search(frame_.search->text()); });

    // Every finished library build reopens the all-songs page, which also closes any open group.
    connect(model_, &LibraryModel::libraryBuilt, this, &LibraryPages::openAllSongs);
    if (songs_)
        connect(model_, &LibraryModel::entryChanged, songs_, &SongListPage::updateEntry);
    // A built folder page shows its entries on the "all" page under caption text 104. Without a
    // song list the signal is ignored.
    connect(model_, &LibraryModel::folderPageBuilt, this, [this] {
        if (!songs_)
            return;
        showLibraryPage(lib::all);
        songs_->showColumns(buildAllSongsColumns(model_->folderPageEntries()));
        setHeaderCaption(itext(104));
    });
}

LibraryPages::~LibraryPages() = default;

void LibraryPages::setHeaderCaption(const QString& text) {
    navigator_.setHeaderTitle(text);
}

void LibraryPages::showLibraryPage(const QString& page) {
    selectNotebookPage(frame_.main, names::mainPage::lib);
    selectNotebookPage(frame_.library, page);
}

QAbstractButton* LibraryPages::groupingButton(GroupKind kind) const {
    return kind == GroupKind::Artist  ? frame_.artists
           : kind == GroupKind::Album ? frame_.albums
                                      : frame_.genres;
}

// Any open group is closed first. No folders give the "nofile" page with an empty list. Folder
// mode shows the folder page's scan with the stored stripes choice. Otherwise the list loads the
// stored library itself. The caption is the all-songs button's text, or text 17 without that
// button.
void LibraryPages::openAllSongs() {
    if (!songs_)
        return;
    leaveGroup();
    if (model_->folders().isEmpty()) {
        showLibraryPage(lib::nofile);
        songs_->showColumns({});
    } else if (folderMode()) {
        showLibraryPage(lib::all);
        songs_->setGroupShown(false);
        songs_->setStriped(settings_.parmetr.flag(Setting::StripedRows));
        songs_->showColumns(sourceColumns());
    } else {
        showLibraryPage(lib::all);
        songs_->setGroupShown(false);
        songs_->openAllSongs(settings_.parmetr.flag(Setting::StripedRows));
    }
    setHeaderCaption(frame_.allSongs ? frame_.allSongs->text() : itext(17));
}

// Only the stored library is preloaded; folder mode and a library without folders skip it.
void LibraryPages::preloadAllSongs() {
    if (songs_ && !folderMode() && !model_->folders().isEmpty())
        songs_->preloadAllSongs();
}

LibraryColumns LibraryPages::sourceColumns() const {
    return folderMode() ? buildAllSongsColumns(model_->folderPageEntries()) : loadAllSongsColumns();
}

// A non-empty button caption wins. Otherwise texts 13, 14 and 15 serve artist, album and genre,
// with genre also taking any other kind.
QString LibraryPages::groupingCaption(GroupKind kind) const {
    if (const QAbstractButton* b = groupingButton(kind); b && !b->text().isEmpty())
        return b->text();
    return itext(kind == GroupKind::Artist ? 13 : kind == GroupKind::Album ? 14 : 15);
}

// Without folders no grid is built. gridCaption_ keeps the caption so returnToGrid can restore it.
void LibraryPages::openGroupGrid(GroupKind kind) {
    if (!grid_)
        return;
    if (model_->folders().isEmpty()) {
        showLibraryPage(lib::nofile);
        return;
    }
    leaveGroup();
    showLibraryPage(lib::sort);
    grid_->build(sourceColumns(), kind);
    gridCaption_ = groupingCaption(kind);
    setHeaderCaption(gridCaption_);
}

// The caption joins the grouping caption and the name with one space. For example, a button
// captioned "Genres" and the group "Rock" give "Genres Rock".
void LibraryPages::openGroup(GroupKind kind, const QString& name) {
    if (!songs_)
        return;
    showGroup(kind, name, filterGroup(sourceColumns(), kind, name),
              groupingCaption(kind) + u' ' + name);
}

// The header must exist here; it is created together with songs_, which every caller checks.
void LibraryPages::showGroup(GroupKind kind, const QString& name, const LibraryColumns& columns,
                             const QString& caption) {
    showLibraryPage(lib::all);
    // A group's list is drawn plain; the stored stripes choice stays the user's.
    songs_->setGroupShown(true);
    songs_->showColumns(columns);
    setHeaderCaption(caption);
    // The header's picture is looked up from the group's first file.
    const QString firstFile = columns.path(0);
    header_->open(kind, name, groupingCaption(kind), groupHeaderPicture(kind, name, firstFile));
    // Called right after the header opens, so it takes the layout for the current window width.
    applyWidth(window_->width());
    setBackVisible(true);
}

// When the all-songs button exists it is clicked rather than called, so every slot on that button
// runs. The group is then filtered from what the list now shows, not from sourceColumns().
void LibraryPages::openLink(GroupKind kind, const QString& encodedName) {
    if (!songs_)
        return;
    if (frame_.allSongs)
        frame_.allSongs->click();
    else
        openAllSongs();
    const QString name = decodeLinkName(encodedName);
    LibraryColumns columns = filterGroup(songs_->pageColumns(), kind, name);
    // An album or artist whose files are all gone leaves the all-songs view as it is.
    if (columns.size() == 0)
        return;
    // Unlike openGroup, the caption here is only the grouping caption, without the name.
    showGroup(kind, name, columns, groupingCaption(kind));
}

void LibraryPages::openAlbumLink(const QString& encodedName) {
    openLink(GroupKind::Album, encodedName);
}

void LibraryPages::openArtistLink(const QString& encodedName) {
    openLink(GroupKind::Artist, encodedName);
}

// The grid holds only this artist's albums, and the artist's name becomes the caption kept for
// returning.
void LibraryPages::openAlbumsOfArtist(const QString& artist) {
    if (!grid_)
        return;
    leaveGroup();
    showLibraryPage(lib::sort);
    grid_->build(filterGroup(sourceColumns(), GroupKind::Artist, artist), GroupKind::Album);
    gridCaption_ = artist;
    setHeaderCaption(gridCaption_);
}

// Applies only while a group's list is shown on "all". Switching to "sort" fires currentChanged,
// whose handler calls returnToGrid. If the switch does not happen, the group is closed here
// instead. True means the back press was handled.
bool LibraryPages::backFromGroup() {
    if (!header_ || !header_->isOpen() || activeNotebookPage(frame_.library) != lib::all)
        return false;
    if (!selectNotebookPage(frame_.library, lib::sort))
        leaveGroup();
    return true;
}

// The way back is withdrawn explicitly because leaveGroup does so only when backShown_ is set. An
// empty gridCaption_ falls back to the caption of the grid's own kind.
void LibraryPages::returnToGrid(GroupKind kind) {
    leaveGroup();
    setBackVisible(false);
    if (!grid_)
        return;
    // A list opened from a desktop link has no grid behind it yet.
    if (grid_->tiles().isEmpty()) {
        grid_->build(sourceColumns(), kind);
        gridCaption_ = groupingCaption(kind);
    }
    setHeaderCaption(gridCaption_.isEmpty() ? groupingCaption(grid_->kind()) : gridCaption_);
}

// Does nothing when no group is open. Otherwise the way back is withdrawn only if it was offered.
void LibraryPages::leaveGroup() {
    if (!header_ || !header_->isOpen())
        return;
    header_->close();
    if (backShown_)
        setBackVisible(false);
}

// backShown_ records the state whichever way it is shown: the frame's own button changes only its
// visibility, and without it the navigator's back availability is set.
void LibraryPages::setBackVisible(bool on) {
    backShown_ = on;
    if (frame_.back) {
        frame_.back->setVisible(on);
        return;
    }
    // Offered, the way back starts afresh at the group's list: it leads to the grid, not further.
    navigator_.setBackAvailable(on);
}

// A width of 620 puts the header beside the list; 619 puts it above in its narrow form. songs_ is
// used unchecked because it exists whenever header_ does.
void LibraryPages::applyWidth(int width) {
    if (!header_)
        return;
    const bool wide = width >= kWideFrom;
    header_->setWide(wide);
    songs_->setHeaderBeside(wide);
}

void LibraryPages::popupSongMenu(const QPoint& globalPos) {
    if (menu_)
        menu_->popup(globalPos);
}

// An empty selection changes nothing. Otherwise the page starts with the lines, and the side page
// is selected before the panel opens.
void LibraryPages::openAddToPlaylist(const QList<PlaylistRow>& lines) {
    if (!addPage_ || lines.isEmpty())
        return;
    addPage_->start(lines);
    selectNotebookPage(frame_.side, names::sidePage::addinpl);
    navigator_.openSidePanel();
}

// True only when the main page is "lib" and the library page shown is "all" or "sort" with its
// page built. Any other page leaves the query to the caller.
bool LibraryPages::search(const QString& query) {
    if (activeNotebookPage(frame_.main) != names::mainPage::lib)
        return false;
    const QString page = activeNotebookPage(frame_.library);
    if (page == lib::all && songs_) {
        songs_->search(query);
        return true;
    }
    if (page == lib::sort && grid_) {
        grid_->search(query);
        return true;
    }
    return false;
}

// NewFiles and NoFolders share one branch. noticeTextRole_ records which of them the shown texts
// belong to, and noticeButtonClicked reads it when the model's notice is Hidden. Hidden only hides
// the panel and keeps the role.
void LibraryPages::showNotice(LibraryNotice notice) {
    if (!frame_.notice)
        return;
    switch (notice) {
    case LibraryNotice::Hidden:
        frame_.notice->hide();
        return;
    case LibraryNotice::NewFiles:
    case LibraryNotice::NoFolders:
        noticeTextRole_ = notice;
        if (frame_.noticeText)
            frame_.noticeText->setText(model_->noticeText());
        if (frame_.noticeButton)
            frame_.noticeButton->setText(model_->noticeButtonText());
        frame_.notice->show();
        return;
    }
}

// Every case other than new files counts as the no-folders notice: the model's NoFolders, or
// Hidden with a last role of NoFolders or Hidden.
void LibraryPages::noticeButtonClicked() {
    // The window shows notices on its own too (no folders at start, new files after a
    // check); the role of the text shown last counts when the model has not raised one.
    const bool newFiles =
        model_->notice() == LibraryNotice::NewFiles ||
        (model_->notice() == LibraryNotice::Hidden && noticeTextRole_ == LibraryNotice::NewFiles);
    if (newFiles) {
        if (frame_.notice)
            frame_.notice->hide();
        model_->adoptNewFiles();
        return;
    }
    model_->dismissNoFolders();
    if (frame_.notice)
        frame_.notice->hide();
    openLibrarySettings();
}

// Neither resizes nor wheel events are consumed; both go on to the base class below.
bool LibraryPages::eventFilter(QObject* watched, QEvent* event) {
    // The prompt's link opens the folder settings like the notice button, but the notice
    // stays up until the user has chosen folders.
    if (watched == window_ && event->type() == QEvent::Resize) {
        applyWidth(window_->width());
    } else if (header_ && songs_ && watched == songsViewport_ && event->type() == QEvent::Wheel) {
        // The narrow header gives its room to the list while the user scrolls down.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Scrolling down (negative y) makes the narrow header compact and scrolling up expands it.
        // A zero vertical delta, for example a purely horizontal scroll, changes nothing. At
        // exactly 619 pixels the header is narrow, because 619 is below 620, but it does not
        // shrink, because that needs less than 619.
        if (header_->isOpen() && !header_->isWide() && window_->width() < kShrinkBelow &&
            songs_->view()->verticalScrollBar()->isVisible() && wheel->angleDelta().y() != 0)
            header_->setCompact(wheel->angleDelta().y() < 0);
    }
    // The prompt's release is consumed after switching to "all" and opening the settings.
    if (watched == frame_.emptyPrompt && event->type() == QEvent::MouseButtonRelease) {
        selectNotebookPage(frame_.library, lib::all);
        openLibrarySettings();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The side notebook is switched to the settings page, and its inner notebook to the library page,
// before the panel opens.
void LibraryPages::openLibrarySettings() {
    selectNotebookPage(frame_.side, names::sidePage::op);
    selectNotebookPage(frame_.settings, names::settingsPage::parlib);
    navigator_.openSidePanel();
}

// Loading and saving use the same file in the program folder.
void LibraryPages::loadColumnLayouts() {
    if (songs_)
        songs_->loadColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

// With no song list there is nothing to save, so the result counts as success.
bool LibraryPages::saveColumnLayouts() const {
    return !songs_ ||
           songs_->saveColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

// The window owns the result because it is the QObject parent given in the constructor.
LibraryPages* installLibraryPages(QMainWindow* window, LibraryFrame frame,
                                  ProgramSettings& settings, LibraryModel* model,
                                  Navigator& navigator, LibraryPageHooks hooks) {
    return new LibraryPages(window, std::move(frame), settings, model, navigator, std::move(hooks));
}

} // namespace korvex
