/*
 * Builds and drives the playlist grid page. The constructor lays out a tool bar, a hidden name
 * panel, an icon-mode list view over a TileModel fed by a TilePictureLoader, and a count label. It
 * then wires buttons, menu entries, double clicks and scrolling to the page's methods. Each action
 * asks the user through the shared PlaylistDialogs, changes disk through services_.store or helper
 * functions, and then calls refresh to rebuild the tiles from the store and reselect a name. The
 * name panel's mode lives in renaming_: startRename sets it, startCreate and hideNamePanel clear
 * it, and acceptName reads it.
 */
#include "pages/playlists/playlist_grid_page.h"
#include "ui/count_label.h"

#include "core/lang/interface_texts.h"
#include "pages/library/group_grid_page.h"
#include "pages/library/tile_model.h"
#include "pages/library/tile_picture_loader.h"
#include "pages/playlists/log.h"
#include "pages/playlists/playlist_texts.h"
#include "playlists/playlist_features.h"
#include "ui/tile_delegate.h"

#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

namespace T = PlaylistPageText;
// Square tiles with the library grid's side, so both grids share the picture size handed to the
// loader and the delegate.
constexpr QSize kTile(GroupGridPage::kTileSide, GroupGridPage::kTileSide);

// Text-only, auto-raised tool button whose caption is the interface text with the given number.
QToolButton* toolButton(QWidget* parent, const char* name, int text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(itext(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Keeps only URLs that are local files, so a drop of web links alone yields an empty list and is
// refused by eventFilter.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl& u : data->urls())
            if (u.isLocalFile())
                paths.append(u.toLocalFile());
    return paths;
}

} // namespace

PlaylistGridPage::PlaylistGridPage(QWidget* page, PlaylistServices& services,
                                   PlaylistDialogs& dialogs, QObject* parent,
                                   const QString& cacheFolder)
    : QObject(parent), services_(services), dialogs_(dialogs) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    toolBar_ = new QFrame(page);
    toolBar_->setObjectName(QStringLiteral("Panel150"));
    auto* bar = new QHBoxLayout(toolBar_);
    bar->setContentsMargins(12, 4, 8, 4);
    titleLabel = new QLabel(itext(T::Playlists), toolBar_);
    titleLabel->setObjectName(QStringLiteral("Label151"));
    newButton = toolButton(toolBar_, "SpeedButton80", T::NewPlaylist);
    importButton = toolButton(toolBar_, "SpeedButton81", T::Import);
    exportButton = toolButton(toolBar_, "SpeedButton82", T::Export);
    saveQueueButton = toolButton(toolBar_, "SpeedButton77", T::SaveQueue);
    bar->addWidget(titleLabel, 1);
    for (QToolButton* b : {newButton, importButton, exportButton, saveQueueButton})
        bar->addWidget(b);

    namePanel_ = new QFrame(page);
    namePanel_->setObjectName(QStringLiteral("Panel152"));
    auto* nameRow = new QHBoxLayout(namePanel_);
    nameRow->setContentsMargins(12, 4, 8, 4);
    nameField_ = new QLineEdit(namePanel_);
    nameField_->setObjectName(QStringLiteral("playlistName"));
    nameField_->setPlaceholderText(itext(T::NewPlaylist));
    nameOk_ = new QPushButton(itext(T::Ok), namePanel_);
    nameOk_->setObjectName(QStringLiteral("playlistNameOK"));
    nameCancel_ = new QPushButton(itext(T::Cancel), namePanel_);
    nameCancel_->setObjectName(QStringLiteral("playlistNameCancel"));
    nameRow->addWidget(nameField_, 1);
    nameRow->addWidget(nameOk_);
    nameRow->addWidget(nameCancel_);
    namePanel_->hide();

    // An empty cacheFolder falls back to TileThumbCache::defaultFolder().
    loader_ = new TilePictureLoader(
        kTile, cacheFolder.isEmpty() ? TileThumbCache::defaultFolder() : cacheFolder, this);
    model_ = new TileModel(loader_, this);
    model_->setDefaultPicture(GroupGridPage::defaultTile());
    delegate_ = new TileDelegate(kTile, this);

    tileView = new QListView(page);
    tileView->setObjectName(QStringLiteral("ImageEnMView2"));
    tileView->setViewMode(QListView::IconMode);
    tileView->setResizeMode(QListView::Adjust);
    tileView->setMovement(QListView::Static);
    tileView->setUniformItemSizes(true);
    tileView->setSelectionMode(QAbstractItemView::SingleSelection);
    tileView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tileView->verticalScrollBar()->setSingleStep(24);
    tileView->setFrameShape(QFrame::NoFrame);
    tileView->setItemDelegate(delegate_);
    tileView->setModel(model_);
    // Each grid cell is the delegate's cell for the view font plus 8 pixels in each direction,
    // which leaves a gap between tiles.
    tileView->setGridSize(delegate_->cellSize(tileView->font()) + QSize(8, 8));
    tileView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lists dropped from the file manager become playlists.
    tileView->setAcceptDrops(true);
    tileView->viewport()->setAcceptDrops(true);
    // Drag and drop events arrive at the viewport rather than at the view, so the filter sits on
    // the viewport.
    tileView->viewport()->installEventFilter(this);
    viewport_ = tileView->viewport();

    col->addWidget(toolBar_);
    col->addWidget(namePanel_);
    col->addWidget(tileView, 1);
    addCountLabel(col, page, QStringLiteral("Label96"), model_);

    menusaveplaylist = new QMenu(tileView);
    menusaveplaylist->setObjectName(QStringLiteral("menusaveplaylist"));
    // Adds one menu action, names it and connects it to the slot. The action is returned so that
    // Rename and Delete can be enabled or disabled each time the menu pops up.
    const auto entry = [this](const char* name, int text, auto slot) {
        QAction* a = menusaveplaylist->addAction(itext(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    entry("menusaveplaylistNew", T::NewPlaylist, [this] { startCreate(); });
    rename_ = entry("R1", T::Rename, [this] { startRename(); });
    delete_ = entry("delplf", T::DeletePlaylist, [this] { deleteSelected(); });
    menusaveplaylist->addSeparator();
    entry("menusaveplaylistImport", T::Import, [this] { importFile(); });
    entry("menusaveplaylistExport", T::Export, [this] { exportAll(); });
    // Without a nowPlayingPaths function the list is empty, and saveQueue reports that as nothing
    // to save instead of asking for a name.
    entry("menusaveplaylistQueue", T::SaveQueue,
          [this] { saveQueue(nowPlayingPaths ? nowPlayingPaths() : QStringList()); });

    connect(newButton, &QToolButton::clicked, this, &PlaylistGridPage::startCreate);
    connect(importButton, &QToolButton::clicked, this, [this] { importFile(); });
    connect(exportButton, &QToolButton::clicked, this, [this] { exportAll(); });
    connect(saveQueueButton, &QToolButton::clicked, this,
            [this] { saveQueue(nowPlayingPaths ? nowPlayingPaths() : QStringList()); });
    connect(nameOk_, &QPushButton::clicked, this, [this] { acceptName(nameField_->text()); });
    connect(nameField_, &QLineEdit::returnPressed, nameOk_, &QPushButton::click);
    connect(nameCancel_, &QPushButton::clicked, this, &PlaylistGridPage::hideNamePanel);
    // value() yields a default Tile for a row out of range, so a stale index emits an empty name
    // rather than crashing.
    connect(tileView, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT playlistOpened(model_->tiles().value(index.row()).name);
    });
    // Right-clicking a tile makes it current first so that the menu acts on it. Right-clicking
    // empty space leaves the selection as it was.
    connect(tileView, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (const QModelIndex i = tileView->indexAt(pos); i.isValid())
            tileView->setCurrentIndex(i);
        popupMenu(tileView->viewport()->mapToGlobal(pos));
    });
    connect(model_, &TileModel::picturesWanted, this, &PlaylistGridPage::requestVisiblePictures);
    // Many scroll steps in one event-loop pass post a single request. The flag stays set until the
    // queued call runs, so further valueChanged signals are dropped until then.
    connect(tileView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (requestPosted_)
            return;
        requestPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            requestPosted_ = false;
            requestVisiblePictures();
        });
    });
}

// Asks for every row, starting at the tile in the top-left corner and wrapping around. For
// example, with n=10 and the first visible row 4, the order is 4..9 and then 0..3. An empty view
// starts at row 0.
void PlaylistGridPage::requestVisiblePictures() {
    // A few hundred playlists at most: every tile may ask, those on screen first.
    QList<int> rows;
    const int n = model_->rowCount();
    const QModelIndex first = tileView->indexAt(QPoint(4, 4));
    const int start = first.isValid() ? first.row() : 0;
    for (int r = start; r < n; ++r)
        rows.append(r);
    for (int r = 0; r < start; ++r)
        rows.append(r);
    model_->requestRows(rows);
}

// Rebuilds the whole tile list from the store on every call, so the grid matches the disk after
// creates, renames, deletes, imports and failures alike.
void PlaylistGridPage::refresh() {
    const QString keep = selectedName();
    QList<Tile> tiles;
    // The names come as the files spell them, so each file is the name plus the extension.
    for (const QString& name : services_.store.names())
        tiles.append({name,
                      {TileSource::PlaylistCover,
                       services_.store.folder() + u'/' + name + QStringLiteral(".zpl")}});
    model_->setTiles(tiles, true);
    // Puts the selection back on the name that was selected before. It does nothing if that name
    // is gone or nothing was selected.
    select(keep);
}

QStringList PlaylistGridPage::names() const {
    QStringList out;
    for (const Tile& t : model_->tiles())
        out.append(t.name);
    return out;
}

QString PlaylistGridPage::selectedName() const {
    const QModelIndex i = tileView->currentIndex();
    // The current index can be valid while unselected, so both are checked. Only a tile that is
    // truly selected counts.
    return i.isValid() && tileView->selectionModel()->isSelected(i)
               ? model_->tiles().value(i.row()).name
               : QString();
}

// The match ignores case, the first matching row wins, and an unknown name leaves the selection
// unchanged.
void PlaylistGridPage::select(const QString& name) {
    if (name.isEmpty())
        return;
    const QStringList all = names();
    for (int r = 0; r < all.size(); ++r)
        if (all[r].compare(name, Qt::CaseInsensitive) == 0) {
            const QModelIndex i = model_->index(r);
            tileView->setCurrentIndex(i);
            tileView->scrollTo(i);
            return;
        }
}

void PlaylistGridPage::showNamePanel(const QString& text) {
    nameField_->setText(text);
    namePanel_->show();
    nameField_->setFocus();
    nameField_->selectAll();
}

void PlaylistGridPage::hideNamePanel() {
    nameField_->clear();
    namePanel_->hide();
    renaming_.clear();
}

bool PlaylistGridPage::namePanelShown() const {
    return !namePanel_->isHidden();
}

// The OK caption is reset here. startRename does not change it.
void PlaylistGridPage::startCreate() {
    renaming_.clear();
    nameOk_->setText(itext(T::Ok));
    showNamePanel(QString());
}

void PlaylistGridPage::startRename() {
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    renaming_ = name;
    showNamePanel(name);
}

// Does nothing without a message function. A taken name uses the services' interface text, while
// the other failures append the quoted name on a new line. Results not listed show nothing.
void PlaylistGridPage::showStoreFailure(StoreResult result, const QString& name) {
    if (!dialogs_.message)
        return;
    switch (result) {
    case StoreResult::NameExists:
        dialogs_.message(QString(), services_.interfaceText(PlaylistText::NameExists));
        break;
    case StoreResult::UnsafeName:
        dialogs_.message(QString(), itext(T::UnsafeName) + QStringLiteral("\n\"") + name + u'"');
        break;
    case StoreResult::Failed:
    case StoreResult::NotFound:
        dialogs_.message(QString(), itext(T::ChangeFailed) + QStringLiteral("\n\"") + name + u'"');
        break;
    default:
        break;
    }
}

// Routes to create or rename by renaming_. An empty trimmed name skips the store and returns
// EmptyName, which closes the panel silently.
StoreResult PlaylistGridPage::acceptName(const QString& typed) {
    const QString name = typed.trimmed();
    // Copied first because hideNamePanel clears renaming_. Without the copy, a rename would look
    // like a create once the panel closes.
    const QString oldName = renaming_;
    nameField_->clear();
    StoreResult r = StoreResult::EmptyName;
    if (!name.isEmpty())
        r = oldName.isEmpty() ? services_.store.create(name)
                              : services_.store.rename(oldName, name);
    // renaming_ is kept, so the next OK retries the same rename with the new text.
    if (r == StoreResult::NameExists || r == StoreResult::UnsafeName) {
        // The panel stays for another name.
        showStoreFailure(r, name);
        return r;
    }
    hideNamePanel();
    if (r == StoreResult::Failed || r == StoreResult::NotFound)
        showStoreFailure(r, oldName.isEmpty() ? name : oldName);
    if (r == StoreResult::Ok) {
        refresh();
        select(name);
        if (!oldName.isEmpty())
            Q_EMIT playlistRenamed(oldName, services_.store.existingName(name));
    }
    return r;
}

StoreResult PlaylistGridPage::deleteSelected() {
    const QString name = selectedName();
    if (name.isEmpty())
        return StoreResult::NotFound;
    // A missing confirm function counts as No, so nothing is deleted without an answer.
    if (!dialogs_.confirm ||
        !dialogs_.confirm(itext(T::DeletePlaylist),
                          services_.interfaceText(PlaylistText::DeleteQuestion)))
        return StoreResult::Cancelled;
    const StoreResult r = services_.store.remove(name);
    if (r != StoreResult::Ok)
        showStoreFailure(r, name);
    // Refreshes even after a failure, so a playlist that vanished on disk also leaves the grid.
    refresh();
    if (r == StoreResult::Ok)
        Q_EMIT playlistRemoved(name);
    return r;
}

// Returns how many playlists were copied. A cancelled or missing folder chooser returns 0 without
// touching the store.
int PlaylistGridPage::exportAll() {
    const QString folder =
        dialogs_.chooseFolder ? dialogs_.chooseFolder(itext(T::ExportCaption)) : QString();
    if (folder.isEmpty())
        return 0;
    QStringList failed;
    // Names that could not be copied are collected here and shown together, one per line.
    const int copied = services_.store.exportAll(folder, &failed);
    if (!failed.isEmpty() && dialogs_.message)
        dialogs_.message(QString(), itext(T::ExportFailed) + u'\n' + failed.join(u'\n'));
    return copied;
}

// Only the first chosen file is used, since the chooser is asked for a single file.
StoreResult PlaylistGridPage::importFile() {
    if (!dialogs_.chooseFiles)
        return StoreResult::Cancelled;
    const QStringList chosen = dialogs_.chooseFiles(
        itext(T::ImportCaption),
        QStringLiteral("Korvex Player Playlist (*.zpl);;M3U Playlist (*.m3u *.M3U *.m3u8)"), false);
    if (chosen.isEmpty())
        return StoreResult::Cancelled;
    StoreResult r = StoreResult::Failed;
    try {
        // The question asked for a name conflict is answered No when there is no confirm function.
        r = importPlaylist(services_, chosen.first(), [this](const QString& question) {
            return dialogs_.confirm && dialogs_.confirm(QString(), question);
        });
    } catch (const std::exception& e) {
        // An exception from the import is logged, and r stays Failed, so the user still sees the
        // import-failed message below.
        qCWarning(lcPlaylistPages) << e.what();
    }
    if ((r == StoreResult::Failed || r == StoreResult::NotFound || r == StoreResult::WrongType ||
         r == StoreResult::UnsafeName) &&
        dialogs_.message)
        dialogs_.message(QString(),
                         itext(T::ImportFailed) + QStringLiteral("\n\"") + chosen.first() + u'"');
    // The playlist is selected by the name derived from the file, which is the name the import
    // stores it under.
    refresh();
    if (r == StoreResult::Ok)
        select(playlistNameForFile(chosen.first()));
    return r;
}

// An empty list shows a message and returns before the user is asked for a name.
StoreResult PlaylistGridPage::saveQueue(const QStringList& nowPlayingPaths) {
    if (nowPlayingPaths.isEmpty()) {
        if (dialogs_.message)
            dialogs_.message(QString(), services_.interfaceText(PlaylistText::NowPlayingEmpty));
        return StoreResult::NothingToSave;
    }
    // Without an askText function, an empty name is handed on, just as a cancelled prompt would
    // give.
    const QString name =
        dialogs_.askText ? dialogs_.askText(services_.interfaceText(PlaylistText::AskPlaylistName))
                         : QString();
    const StoreResult r = saveNowPlayingAsPlaylist(services_, nowPlayingPaths, name);
    // Only an unsafe name or a failure is reported here. Other results pass without a message.
    if (r == StoreResult::UnsafeName || r == StoreResult::Failed)
        showStoreFailure(r, name);
    refresh();
    if (r == StoreResult::Ok)
        select(name);
    return r;
}

// Rename and Delete need a selected tile. The other entries are always enabled.
void PlaylistGridPage::popupMenu(const QPoint& globalPos) {
    const bool any = !selectedName().isEmpty();
    rename_->setEnabled(any);
    delete_->setEnabled(any);
    menusaveplaylist->popup(globalPos);
}

// Compares with the stored viewport pointer only, so events sent while the view is being torn down
// are still matched without touching the view.
bool PlaylistGridPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            // A drag is accepted only while it carries at least one local file. Otherwise it falls
            // through to the default handling, which refuses it.
            if (!droppedFiles(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList paths = droppedFiles(e->mimeData());
            if (!paths.isEmpty()) {
                e->acceptProposedAction();
                // The page only reports the paths. Turning them into playlists and refreshing is
                // left to whoever handles the signal.
                Q_EMIT filesDropped(paths);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
