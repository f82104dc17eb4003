/*
 * Connects the main window's library notebook pages to the library model: the widgets are found by
 * object name, and each helper (the song list, group header, song menu, add-to-playlist page,
 * group grid and settings page) is created only if its page exists. Navigation runs from the
 * all-songs list or a grouping grid to one group's list with its header, and back to the grid
 * through the back button or the notebook's own page change. Shared state is whether the header is
 * open, backShown_ and gridCaption_. The event filter adapts the header to the window width and to
 * wheel scrolling.
 */
#include "library/pages/library_pages.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/pages/add_to_playlist.h"
#include "library/pages/desktop_link.h"
#include "library/pages/group_grid_page.h"
#include "library/pages/group_header.h"
#include "library/pages/library_settings_page.h"
#include "core/notebook_pages.h"
#include "library/pages/song_menu.h"
#include "playlists/playlist_store.h"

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

// Object names of the stacked notebooks, passed to notebookPage, activeNotebookPage and
// selectNotebookPage.
const QString kMain = QStringLiteral("NotebookMAIN");
const QString kLib = QStringLiteral("NotebookLIB");
const QString kSide = QStringLiteral("NotebookmainMEnu");
// From this width on the window lays the group header out beside the list.
constexpr int kWideFrom = 620;
// Below this width the narrow header shrinks while the list scrolls down.
constexpr int kShrinkBelow = 619;

} // namespace

LibraryPages::LibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model,
                           LibraryPageHooks hooks)
    : QObject(window), window_(window), settings_(settings), model_(model), hooks_(std::move(hooks)) {
    // Without a model from the caller, one is created as a child of this object, given its texts
    // and file types, and loads its folders at once.
    if (!model_) {
        model_ = new LibraryModel(this);
        model_->setTexts({itext(11), itext(205), itext(206), itext(207)});
        model_->setFileTypes(FileTypeTests(FileTypePatterns::build({})));
        model_->loadFolders();
    }

    if (QWidget* all = notebookPage(window, kLib, QStringLiteral("all"))) {
        songs_ = new SongListPage(all, hooks_.playRows, this);
        header_ = new GroupHeader(all);
        // Parenting to this object ties the header's lifetime to the pages rather than to the page
        // widget it was built on.
        header_->setParent(this);
        songs_->setHeader(header_->widget());
        // Row 0 is the first song of the group list shown beneath the header.
        connect(header_, &GroupHeader::playRequested, this, [this] { songs_->playRow(0); });
        connect(header_, &GroupHeader::albumsOfArtistRequested, this, &LibraryPages::openAlbumsOfArtist);
        songs_->view()->viewport()->installEventFilter(this);
        // The viewport is kept so that eventFilter can recognise its wheel events.
        songsViewport_ = songs_->view()->viewport();

        SongMenuHooks menuHooks;
        menuHooks.queueNext = hooks_.queueNext;
        menuHooks.releaseFile = hooks_.releaseFile;
        menuHooks.editTags = hooks_.editTags;
        // The add-to-playlist action is only wired when the side notebook has the page it opens;
        // otherwise the hook stays unset.
        if (notebookPage(window, kSide, QStringLiteral("addinpl")))
            menuHooks.addToPlaylist = [this](const QList<PlaylistRow>& lines) { openAddToPlaylist(lines); };
        menu_ = new SongMenu(*songs_, std::move(menuHooks), this);
        connect(songs_, &SongListPage::menuRequested, this, &LibraryPages::popupSongMenu);
    }
    if (QWidget* addinpl = notebookPage(window, kSide, QStringLiteral("addinpl"))) {
        PlaylistStore* store = hooks_.playlists;
        // If the caller gives no playlist store, a private one is created and held for this
        // object's lifetime.
        if (!store) {
            ownStore_ = std::make_unique<PlaylistStore>();
            store = ownStore_.get();
        }
        addPage_ = new AddToPlaylistPage(addinpl, *store, this);
        addPage_->closePanel = hooks_.closeSidePanel;
        addPage_->playlistsChanged = hooks_.playlistsChanged;
    }
    if (auto* lib = window->findChild<QStackedWidget*>(kLib))
        connect(lib, &QStackedWidget::currentChanged, this, [this] {
            // A group's header belongs to its song list only. Whoever turns from a group's list
            // to the grid (this page's back or the window's) finds the grid of that group.
            const QString page = activeNotebookPage(window_, kLib);
            // Handling the page change here covers every way of leaving the list: turning to the
            // grid rebuilds it for the open group, and turning to any page other than the list
            // closes the group.
            if (page == u"sort" && header_ && header_->isOpen())
                returnToGrid(header_->kind());
            else if (page != u"all")
                leaveGroup();
        });
    const std::pair<const char*, GroupKind> linkButtons[] = {{"Button64", GroupKind::Album},
                                                            {"Button65", GroupKind::Artist}};
    for (auto [name, kind] : linkButtons)
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, b, kind = kind] { openLink(kind, b->text()); });
    SpeedButton63 = window->findChild<QAbstractButton*>(QStringLiteral("SpeedButton63"));
    // A window that runs its own back button says so through the hook.
    if (SpeedButton63 && !hooks_.backAvailable)
        connect(SpeedButton63, &QAbstractButton::clicked, this, &LibraryPages::backFromGroup);
    // Window resizes reach applyWidth through eventFilter.
    window->installEventFilter(this);
    if (QWidget* sort = notebookPage(window, kLib, QStringLiteral("sort"))) {
        grid_ = new GroupGridPage(sort, this);
        connect(grid_, &GroupGridPage::groupOpened, this, &LibraryPages::openGroup);
    }
    const std::pair<const char*, GroupKind> gridButtons[] = {
        {"d1", GroupKind::Artist}, {"d2", GroupKind::Album}, {"v1", GroupKind::Genre}};
    for (auto [name, kind] : gridButtons)
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, kind = kind] { openGroupGrid(kind); });
    if (QWidget* parlib = notebookPage(window, QStringLiteral("NotebookPAR"), QStringLiteral("parlib"))) {
        settingsPage_ = new LibrarySettingsPage(parlib, settings_, *model_, this);
        // The lambda reads Panel75 when it runs, so it may be assigned after this point.
        settingsPage_->setBeforeScan([this] {
            if (Panel75)
                Panel75->hide();
            if (songs_)
                songs_->showColumns({});
        });
        connect(settingsPage_, &LibrarySettingsPage::foldersChanged, this, [this] {
            // Once no folders are left, the list is emptied and the page for having no files is
            // shown.
            if (model_->folders().isEmpty()) {
                if (songs_)
                    songs_->showColumns({});
                selectNotebookPage(window_, kLib, QStringLiteral("nofile"));
            }
        });
    }

    Panel75 = window->findChild<QWidget*>(QStringLiteral("Panel75"));
    Label88 = window->findChild<QLabel*>(QStringLiteral("Label88"));
    Button37 = window->findChild<QAbstractButton*>(QStringLiteral("Button37"));
    if (Button37)
        connect(Button37, &QAbstractButton::clicked, this, &LibraryPages::noticeButtonClicked);
    Label197 = window->findChild<QLabel*>(QStringLiteral("Label197"));
    if (Label197) {
        Label197->setCursor(Qt::PointingHandCursor);
        Label197->installEventFilter(this);
    }
    // The notice is passed on as an int and turned back into LibraryNotice in showNotice.
    connect(model_, &LibraryModel::noticeChanged, this,
            [this](LibraryNotice n) { showNotice(static_cast<int>(n)); });

    d4 = window->findChild<QAbstractButton*>(QStringLiteral("d4"));
    if (d4)
        connect(d4, &QAbstractButton::clicked, this, &LibraryPages::openAllSongs);
    Edit13 = window->findChild<QLineEdit*>(QStringLiteral("Edit13"));
    // Searching is only wired when both the go button and the edit field exist.
    if (auto* go = window->findChild<QAbstractButton*>(QStringLiteral("SpeedButton24")); go && Edit13)
        connect(go, &QAbstractButton::clicked, this, [this] { search(Edit13->text()); });

    connect(model_, &LibraryModel::libraryBuilt, this, &LibraryPages::openAllSongs);
    connect(model_, &LibraryModel::folderPageBuilt, this, [this] {
        if (!songs_)
            return;
        selectNotebookPage(window_, kMain, QStringLiteral("lib"));
        selectNotebookPage(window_, kLib, QStringLiteral("all"));
        // Only entries whose file exists are shown, in the order of the folder page.
        songs_->showColumns(buildAllSongsColumns(model_->folderPageEntries()));
        setHeaderCaption(itext(104));
    });
}

LibraryPages::~LibraryPages() = default;

void LibraryPages::setHeaderCaption(const QString& text) {
    if (auto* caption = window_->findChild<QLabel*>(QStringLiteral("Panel1Caption")))
        caption->setText(text);
}

void LibraryPages::openAllSongs() {
    if (!songs_)
        return;
    // The group is closed first, so the header and the back button do not stay up over the full
    // list.
    leaveGroup();
    selectNotebookPage(window_, kMain, QStringLiteral("lib"));
    if (model_->folders().isEmpty()) {
        selectNotebookPage(window_, kLib, QStringLiteral("nofile"));
        songs_->showColumns({});
    } else {
        selectNotebookPage(window_, kLib, QStringLiteral("all"));
        songs_->openAllSongs(settings_.parmetr.flag(Setting::StripedRows));
    }
    // The caption comes from the d4 button's text if that button exists, and from a fixed
    // interface text otherwise.
    setHeaderCaption(d4 ? d4->text() : itext(17));
}

QString LibraryPages::groupingCaption(GroupKind kind) const {
    const char* button = kind == GroupKind::Artist ? "d1" : kind == GroupKind::Album ? "d2" : "v1";
    // A grouping button with empty text falls back to the fixed interface text.
    if (auto* b = window_->findChild<QAbstractButton*>(QString::fromLatin1(button)); b && !b->text().isEmpty())
        return b->text();
    return itext(kind == GroupKind::Artist ? 13 : kind == GroupKind::Album ? 14 : 15);
}

void LibraryPages::openGroupGrid(GroupKind kind) {
    if (!grid_)
        return;
    selectNotebookPage(window_, kMain, QStringLiteral("lib"));
    if (model_->folders().isEmpty()) {
        selectNotebookPage(window_, kLib, QStringLiteral("nofile"));
        return;
    }
    leaveGroup();
    selectNotebookPage(window_, kLib, QStringLiteral("sort"));
    // The list file is read again on every opening, so the grid reflects the current library.
    grid_->build(loadAllSongsColumns(), kind);
    gridCaption_ = groupingCaption(kind);
    setHeaderCaption(gridCaption_);
}

void LibraryPages::openGroup(GroupKind kind, const QString& name) {
    if (!songs_)
        return;
    // The caption joins the grouping and the group's name with a space: a grouping caption of
    // "Album" and a group named "Blue" give "Album Blue".
    showGroup(kind, name, filterGroup(loadAllSongsColumns(), kind, name), groupingCaption(kind) + u' ' + name);
}

void LibraryPages::showGroup(GroupKind kind, const QString& name, const LibraryColumns& columns,
                             const QString& caption) {
    selectNotebookPage(window_, kMain, QStringLiteral("lib"));
    selectNotebookPage(window_, kLib, QStringLiteral("all"));
    // A group's list is drawn plain; the stored stripes choice stays the user's.
    songs_->setStriped(false);
    songs_->showColumns(columns);
    setHeaderCaption(caption);
    const QString firstFile = columns.ViewPaths.value(0);
    header_->open(kind, name, groupingCaption(kind), groupHeaderPicture(kind, name, firstFile));
    // Lays the header out for the current width straight away, without waiting for a resize.
    applyWidth(window_->width());
    setBackVisible(true);
}

void LibraryPages::openLink(GroupKind kind, const QString& encodedName) {
    if (!songs_)
        return;
    if (d4)
        d4->click();
    else
        openAllSongs();
    const QString name = decodeLinkName(encodedName);
    // Filters the rows already loaded into the list instead of reading the list file again.
    LibraryColumns columns = filterGroup(songs_->pageColumns(), kind, name);
    // An album or artist whose files are all gone leaves the all-songs view as it is.
    if (columns.size() == 0)
        return;
    // Unlike openGroup, the caption here is the grouping alone, without the name.
    showGroup(kind, name, columns, groupingCaption(kind));
}

void LibraryPages::openAlbumLink(const QString& encodedName) {
    openLink(GroupKind::Album, encodedName);
}

void LibraryPages::openArtistLink(const QString& encodedName) {
    openLink(GroupKind::Artist, encodedName);
}

void LibraryPages::openAlbumsOfArtist(const QString& artist) {
    if (!grid_)
        return;
    leaveGroup();
    selectNotebookPage(window_, kMain, QStringLiteral("lib"));
    selectNotebookPage(window_, kLib, QStringLiteral("sort"));
    // Builds an album grid over this artist's songs only; as in any build, the remembered album
    // row is selected if it lies within the smaller grid.
    grid_->build(filterGroup(loadAllSongsColumns(), GroupKind::Artist, artist), GroupKind::Album);
    gridCaption_ = artist;
    setHeaderCaption(gridCaption_);
}

bool LibraryPages::backFromGroup() {
    // Returns false, leaving the click to others, unless a group list is open and on screen.
    if (!header_ || !header_->isOpen() || activeNotebookPage(window_, kLib) != u"all")
        return false;
    // Turning to the grid page runs the page-change handler, which calls returnToGrid. If the page
    // cannot be selected, the group is closed here instead.
    if (!selectNotebookPage(window_, kLib, QStringLiteral("sort")))
        leaveGroup();
    return true;
}

void LibraryPages::returnToGrid(GroupKind kind) {
    leaveGroup();
    // The back button is hidden even if leaveGroup did nothing because the header was already
    // closed.
    setBackVisible(false);
    if (!grid_)
        return;
    // A list opened from a desktop link has no grid behind it yet.
    if (grid_->tiles().isEmpty()) {
        grid_->build(loadAllSongsColumns(), kind);
        gridCaption_ = groupingCaption(kind);
    }
    // A caption cleared or never set falls back to the grouping that the grid was built for.
    setHeaderCaption(gridCaption_.isEmpty() ? groupingCaption(grid_->kind()) : gridCaption_);
}

void LibraryPages::leaveGroup() {
    // Does nothing when no group is open, so the back button is hidden only when it is shown.
    if (!header_ || !header_->isOpen())
        return;
    header_->close();
    if (backShown_)
        setBackVisible(false);
}

void LibraryPages::setBackVisible(bool on) {
    backShown_ = on;
    // A window that provides the hook gets the visibility change in place of SpeedButton63.
    if (hooks_.backAvailable)
        hooks_.backAvailable(on);
    else if (SpeedButton63)
        SpeedButton63->setVisible(on);
}

void LibraryPages::applyWidth(int width) {
    if (!header_)
        return;
    // songs_ is created together with header_, so it exists here. A width of 620 or more, such as
    // 700, puts the header beside the list; at 619 or less it sits above the list.
    const bool wide = width >= kWideFrom;
    header_->setWide(wide);
    songs_->setHeaderBeside(wide);
}

void LibraryPages::popupSongMenu(const QPoint& globalPos) {
    if (menu_)
        menu_->popup(globalPos);
}

void LibraryPages::openAddToPlaylist(const QList<PlaylistRow>& lines) {
    // An empty selection leaves the side panel as it is.
    if (!addPage_ || lines.isEmpty())
        return;
    addPage_->start(lines);
    selectNotebookPage(window_, kSide, QStringLiteral("addinpl"));
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

bool LibraryPages::search(const QString& query) {
    // Returns true only when a visible library page took the query, so the caller can search
    // elsewhere otherwise.
    if (activeNotebookPage(window_, kMain) != u"lib")
        return false;
    const QString page = activeNotebookPage(window_, kLib);
    if (page == u"all" && songs_) {
        songs_->search(query);
        return true;
    }
    if (page == u"sort" && grid_) {
        grid_->search(query);
        return true;
    }
    return false;
}

void LibraryPages::showNotice(int notice) {
    if (!Panel75)
        return;
    // NewFiles and NoFolders share one layout and differ only in the texts the model supplies.
    switch (static_cast<LibraryNotice>(notice)) {
    case LibraryNotice::Hidden:
        Panel75->hide();
        return;
    case LibraryNotice::NewFiles:
    case LibraryNotice::NoFolders:
        if (Label88)
            Label88->setText(model_->noticeText());
        if (Button37)
            Button37->setText(model_->noticeButtonText());
        Panel75->show();
        return;
    }
}

void LibraryPages::noticeButtonClicked() {
    // The frame shows the no-folders notice on its own at start, so the text tells the role
    // when the model has not raised a notice itself.
    const bool newFiles = model_->notice() == LibraryNotice::NewFiles ||
                          (model_->notice() == LibraryNotice::Hidden && Label88 && Label88->text() == itext(205));
    if (newFiles) {
        if (Panel75)
            Panel75->hide();
        // The panel is hidden before the model adopts the new files.
        model_->AdoptNewFiles();
        return;
    }
    model_->dismissNoFolders();
    if (Panel75)
        Panel75->hide();
    openLibrarySettings();
}

bool LibraryPages::eventFilter(QObject* watched, QEvent* event) {
    // The prompt's link opens the folder settings like the notice button, but the notice
    // stays up until the user has chosen folders.
    if (watched == window_ && event->type() == QEvent::Resize) {
        applyWidth(window_->width());
    } else if (header_ && songs_ && watched == songsViewport_ && event->type() == QEvent::Wheel) {
        // The narrow header gives its room to the list while the user scrolls down.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only an open narrow header, in a window narrower than 619 pixels and over a list that
        // can scroll, reacts: scrolling down (a negative delta) makes it compact, scrolling up
        // restores it. At exactly 619 pixels the header is narrow but keeps its size.
        if (header_->isOpen() && !header_->isWide() && window_->width() < kShrinkBelow &&
            songs_->view()->verticalScrollBar()->isVisible() && wheel->angleDelta().y() != 0)
            header_->setCompact(wheel->angleDelta().y() < 0);
    }
    if (watched == Label197 && event->type() == QEvent::MouseButtonRelease) {
        selectNotebookPage(window_, kLib, QStringLiteral("all"));
        openLibrarySettings();
        // Returning true consumes the release, so the label does nothing further with it.
        return true;
    }
    // All other events, including the handled resize and wheel events, go on to normal processing.
    return QObject::eventFilter(watched, event);
}

void LibraryPages::openLibrarySettings() {
    selectNotebookPage(window_, QStringLiteral("NotebookmainMEnu"), QStringLiteral("op"));
    selectNotebookPage(window_, QStringLiteral("NotebookPAR"), QStringLiteral("parlib"));
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

void LibraryPages::loadColumnLayouts() {
    if (songs_)
        songs_->loadColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

bool LibraryPages::saveColumnLayouts() const {
    // Without a song list there is nothing to save, and that counts as success.
    return !songs_ || songs_->saveColumnLayout(ProgramFolder::file(QStringLiteral("ListMusicshow.cfg")));
}

LibraryPages* installLibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model,
                                  LibraryPageHooks hooks) {
    // The pages object is a child of the window, which owns it; the returned pointer gives no
    // ownership.
    return new LibraryPages(window, settings, model, std::move(hooks));
}

} // namespace korvex
