/*
 * Shows one open playlist as a table on the given page widget, and turns the row menu, the Delete
 * key, drag and drop and the bar buttons into edits of the OpenPlaylist it is handed. Each edit
 * goes to that playlist and is written by save() at once. The view follows the playlist's
 * rowsChanged signal, which restarts the search-text build and then either reruns the last search
 * or shows all rows again. A search shows only matching rows, which the table model maps back to
 * playlist indexes; while its banner is up, the commands that change rows return without acting.
 * Copying runs on a worker, one batch at a time.
 */
#include "pages/playlists/open_playlist_page.h"
#include "ui/looks/looks.h"
#include "ui/count_label.h"

#include "core/lang/interface_texts.h"
#include "pages/library/file_work.h"
#include "pages/library/song_table_model.h"
#include "pages/playlists/playlist_table_model.h"
#include "pages/playlists/playlist_texts.h"
#include "ui/wildcard_match.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {

namespace T = PlaylistPageText;
// A message lists at most this many file names; the rest are counted.
constexpr int kNamesShown = 10;

// A path counts as a web address when "http" appears anywhere in it. Such rows are left out of
// copying, deleting, tag editing and showing in a folder.
bool isAddress(const QString& path) {
    return path.contains(QLatin1String("http"));
}

} // namespace

// The widgets and the model must exist before updateMissingColour and takeLooks run below, since
// both read or write them.
OpenPlaylistPage::OpenPlaylistPage(QWidget* page, PlaylistServices& services,
                                   NowPlayingList& nowPlaying, OpenPlaylist& open,
                                   PlaylistDialogs& dialogs, OpenPlaylistHooks hooks,
                                   QObject* parent)
    : QObject(parent), services_(services), nowPlaying_(nowPlaying), open_(open), dialogs_(dialogs),
      hooks_(std::move(hooks)) {
    // The page stacks the bar, the hidden search banner, the table (which takes the spare height)
    // and, last, the count label.
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    bar_ = new QFrame(page);
    bar_->setObjectName(QStringLiteral("playlistBar"));
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(8, 4, 8, 4);
    backToGridButton = new QPushButton(itext(T::BackToPlaylists), bar_);
    backToGridButton->setObjectName(QStringLiteral("Button7"));
    backToGridButton->setCursor(Qt::PointingHandCursor);
    nameLabel = new QLabel(bar_);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setObjectName(QStringLiteral("Label5"));
    nameLabel->setTextFormat(Qt::PlainText);
    actionsButton = new QToolButton(bar_);
    actionsButton->setObjectName(QStringLiteral("button12"));
    // The button shows a single symbol; its meaning is carried by the tooltip.
    actionsButton->setText(QString(QChar(0x22EF)));
    actionsButton->setToolTip(itext(T::PlaylistActions));
    actionsButton->setAutoRaise(true);
    actionsButton->setCursor(Qt::PointingHandCursor);
    bar->addWidget(backToGridButton);
    bar->addSpacing(8);
    bar->addWidget(nameLabel, 1);
    bar->addWidget(actionsButton);

    searchBanner = new QFrame(page);
    searchBanner->setObjectName(QStringLiteral("Panel126"));
    auto* banner = new QHBoxLayout(searchBanner);
    banner->setContentsMargins(12, 6, 8, 6);
    searchCaption = new QLabel(searchBanner);
    searchCaption->setObjectName(QStringLiteral("Label150"));
    searchCaption->setTextFormat(Qt::PlainText);
    leaveSearchButton = new QPushButton(itext(T::Close), searchBanner);
    leaveSearchButton->setObjectName(QStringLiteral("Button47"));
    banner->addWidget(searchCaption, 1);
    banner->addWidget(leaveSearchButton);
    // The banner starts hidden because its visibility is the flag that showingSearchResult reads;
    // only search() shows it.
    searchBanner->hide();

    model_ = new PlaylistTableModel(this);
    // The header titles are indexed by SongColumn; an entry of -1 leaves that column without a
    // title set here.
    const int titles[SongColumn::Count] = {12, 13, 14, 15, 16, -1, T::Time, -1};
    for (int c = 0; c < SongColumn::Count; ++c)
        if (titles[c] >= 0)
            model_->setHeaderData(c, Qt::Horizontal, itext(titles[c]));
    playlistview = new QTableView(page);
    playlistview->setObjectName(QStringLiteral("playlistview"));
    playlistview->setModel(model_);
    configureSongTable(playlistview);
    // This runs after configureSongTable, so the colour is taken from the view's own palette.
    updateMissingColour();
    playlistview->setDragEnabled(true);
    playlistview->setAcceptDrops(true);
    playlistview->setDragDropMode(QAbstractItemView::DragDrop);
    // A drag inside the view moves rows. The model passes such a move to moveRows through the hook
    // set below.
    playlistview->setDefaultDropAction(Qt::MoveAction);
    playlistview->setDragDropOverwriteMode(false);
    playlistview->setDropIndicatorShown(true);
    playlistview->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches palette changes and the Delete key; see eventFilter.
    playlistview->installEventFilter(this);
    // Rows dragged inside the view arrive as playlist indexes plus a target row; files dropped
    // from outside arrive as paths.
    model_->moveRows = [this](const QList<int>& rows, int before) { moveRows(rows, before); };
    model_->dropFiles = [this](const QStringList& paths) { dropFiles(paths); };

    col->addWidget(bar_);
    col->addWidget(searchBanner);
    col->addWidget(playlistview, 1);
    // The list looks (stripes, their colours, the column headers) follow every change of
    // the looks at once, as the song list's do.
    const auto takeLooks = [this] {
        if (const Looks* looks = Looks::current()) {
            model_->setRowColours(looks->colours().oddStripe, looks->colours().evenStripe);
            model_->setStriped(looks->listOptions().stripes);
            playlistview->horizontalHeader()->setVisible(looks->listOptions().columnHeaders);
        }
    };
    takeLooks();
    if (Looks* looks = Looks::current())
        connect(looks, &Looks::changed, this, takeLooks);
    addCountLabel(col, page, QStringLiteral("Label95"), model_);

    // The object names identify each menu entry; the entries keep the order in which they are
    // added.
    playlistMenu_ = new QMenu(playlistview);
    playlistMenu_->setObjectName(QStringLiteral("playlist"));
    play_ = addEntry("playlistPlay", T::Play);
    queueNext_ = addEntry("playlistQueueNext", T::QueueNext);
    addToPlaylist_ = addEntry("playlistAddToPlaylist", T::AddToPlaylist);
    playlistMenu_->addSeparator();
    addFiles_ = addEntry("playlistAddFiles", T::AddFiles);
    remove_ = addEntry("s15", T::RemoveRows);
    playlistMenu_->addSeparator();
    copyFiles_ = addEntry("playlistCopyFiles", T::CopyFiles);
    showInFolder_ = addEntry("playlistShowInFolder", T::ShowInFolder);
    editTags_ = addEntry("playlistEditTags", T::EditTags);
    playlistMenu_->addSeparator();
    deleteFilesAction = addEntry("zf1", T::DeleteFiles);
    // selectedRows is sorted, so Play starts at the topmost selected row.
    connect(play_, &QAction::triggered, this, [this] {
        const QList<int> rows = selectedRows();
        if (!rows.isEmpty())
            playRow(rows.first());
    });
    connect(queueNext_, &QAction::triggered, this, &OpenPlaylistPage::queueNext);
    connect(addToPlaylist_, &QAction::triggered, this, &OpenPlaylistPage::addToPlaylist);
    connect(addFiles_, &QAction::triggered, this, &OpenPlaylistPage::chooseAndAddFiles);
    connect(remove_, &QAction::triggered, this, &OpenPlaylistPage::removeSelected);
    connect(copyFiles_, &QAction::triggered, this, &OpenPlaylistPage::copyFiles);
    connect(showInFolder_, &QAction::triggered, this, &OpenPlaylistPage::showInFolder);
    connect(editTags_, &QAction::triggered, this, &OpenPlaylistPage::editTags);
    connect(deleteFilesAction, &QAction::triggered, this, &OpenPlaylistPage::deleteFiles);

    connect(backToGridButton, &QPushButton::clicked, this, [this] {
        if (hooks_.backToGrid)
            hooks_.backToGrid();
    });
    connect(actionsButton, &QToolButton::clicked, this,
            [this] { popupMenu(actionsButton->mapToGlobal(QPoint(0, actionsButton->height()))); });
    connect(leaveSearchButton, &QPushButton::clicked, this, &OpenPlaylistPage::leaveSearch);
    connect(playlistview, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { playRow(i.row()); });
    connect(playlistview, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupMenu(playlistview->viewport()->mapToGlobal(pos)); });
    // The entries are enabled again on every selection change, because most of them depend on what
    // is selected.
    connect(playlistview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OpenPlaylistPage::updateEntries);
    // Any change makes the prepared search texts stale, so a new build starts before the view is
    // refreshed.
    connect(&open_, &OpenPlaylist::rowsChanged, this, [this] {
        prepareSearch();
        // An edit made while a result is shown keeps the result's rows where they still are.
        if (showingSearchResult())
            search(query_);
        else
            showRows();
    });
    // Before any selection, only the entries that need no selected rows can be enabled.
    updateEntries();
}

QAction* OpenPlaylistPage::addEntry(const char* name, int text) {
    QAction* a = playlistMenu_->addAction(itext(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAbstractButton* OpenPlaylistPage::backButton() const {
    return backToGridButton;
}

// A missing message dialog makes showMessage do nothing. A missing confirm dialog makes confirm
// answer false, so any question counts as declined.
PlaylistUi OpenPlaylistPage::ui() const {
    PlaylistUi ui;
    ui.showMessage = [this](const QString& caption, const QString& text) {
        if (dialogs_.message)
            dialogs_.message(caption, text);
    };
    ui.confirm = [this](const QString& question) {
        return dialogs_.confirm && dialogs_.confirm(QString(), question);
    };
    return ui;
}

// leaveSearch already calls showRows, hence the early return. Otherwise the model is refilled only
// when the row count differs, so a reload with the same count keeps the model's rows.
void OpenPlaylistPage::reload() {
    // Every change of the open playlist is shown as it happens; only a search result stands
    // between the view and the rows.
    if (showingSearchResult()) {
        leaveSearch();
        return;
    }
    nameLabel->setText(open_.name());
    if (model_->rowCount() != open_.rows().size())
        showRows();
}

// Builds one text per row, in row order, so text i belongs to playlist row i. For example, title
// "Blue", artist "Ana" and genre "Jazz" give "BLUE ANA JAZZ".
QStringList OpenPlaylistPage::searchTextsOf(const QList<PlaylistRow>& rows) {
    QStringList texts;
    texts.reserve(rows.size());
    for (const PlaylistRow& r : rows)
        texts.append((r.title + u' ' + r.artist + u' ' + r.genre).toUpper());
    return texts;
}

// The search texts of a long list are made on a worker as soon as the rows are known, as the
// song list does, so the first search only matches.
void OpenPlaylistPage::prepareSearch() {
    // Clearing the old texts forces search() to take the new build or make its own. The worker
    // reads a copy of the rows captured by value, so later edits do not change what it reads.
    searchTexts_.clear();
    pendingTexts_ = QtConcurrent::run([rows = open_.rows()] { return searchTextsOf(rows); });
}

// Shows every playlist row, with reordering turned back on, which search() turns off.
void OpenPlaylistPage::showRows() {
    nameLabel->setText(open_.name());
    model_->setReorderEnabled(true);
    model_->setRows(open_.rows());
    updateEntries();
}

bool OpenPlaylistPage::showingSearchResult() const {
    return !searchBanner->isHidden();
}

// An empty query returns 0 and leaves whatever is shown untouched.
int OpenPlaylistPage::search(const QString& query) {
    if (query.isEmpty())
        return 0;
    const QList<PlaylistRow>& rows = open_.rows();
    // result() waits for the worker when it has not finished yet; the future is then reset so it
    // is taken only once.
    if (pendingTexts_.isValid()) {
        searchTexts_ = pendingTexts_.result();
        pendingTexts_ = {};
    }
    // If the texts do not match the rows (never prepared, or built before an edit), they are
    // rebuilt here on the spot.
    if (searchTexts_.size() != rows.size())
        searchTexts_ = searchTextsOf(rows);
    const QString mask = searchMask(query);
    found_.clear();
    QList<PlaylistRow> shown;
    // found_ holds the playlist index of each match, and the model gets it too, to map shown rows
    // back. For example, matches at rows 1 and 3 of five give found_ = {1, 3}, so shown row 0 is
    // playlist row 1.
    for (int i = 0; i < searchTexts_.size(); ++i)
        if (matchesMask(searchTexts_.at(i), mask)) {
            found_.append(i);
            shown.append(rows.at(i));
        }
    // The query is kept so that rowsChanged can rerun the same search after an edit.
    query_ = query;
    open_.setSearchShown(true);
    model_->setReorderEnabled(false);
    model_->setRows(shown, found_);
    searchCaption->setText(itext(T::SearchResult) + QStringLiteral("  ") + query);
    searchBanner->show();
    actionsButton->hide();
    updateEntries();
    return static_cast<int>(found_.size());
}

// Does nothing when no search result is shown; otherwise it brings back the actions button and all
// rows.
void OpenPlaylistPage::leaveSearch() {
    if (!showingSearchResult())
        return;
    searchBanner->hide();
    actionsButton->show();
    open_.setSearchShown(false);
    showRows();
}

// Returns shown rows, sorted ascending, because the order the selection model returns them in is
// not relied on.
QList<int> OpenPlaylistPage::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : playlistview->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<PlaylistRow> OpenPlaylistPage::selectedPlaylistRows() const {
    QList<PlaylistRow> out;
    // sourceRows turns shown rows into playlist indexes. value() gives a default row for an index
    // outside the playlist.
    for (int s : model_->sourceRows(selectedRows()))
        out.append(open_.rows().value(s));
    return out;
}

// A shown row with no playlist row (a negative index) returns false without playing anything.
bool OpenPlaylistPage::playRow(int shownRow) {
    const int row = model_->sourceRow(shownRow);
    return row >= 0 && playFromPlaylist(services_, open_, row, nowPlaying_, ui());
}

void OpenPlaylistPage::save() {
    // A failed write is named in the status line by the atomic writer; the old file stays.
    open_.saveOpenPlaylist();
}

// Removing is blocked during a search, since the shown rows are then not the playlist's rows.
void OpenPlaylistPage::removeSelected() {
    if (showingSearchResult())
        return;
    const QList<int> rows = model_->sourceRows(selectedRows());
    if (rows.isEmpty())
        return;
    const int first = rows.first();
    open_.removeRows(rows);
    save();
    // After the removal, the row now at the first removed index is selected, or the last row when
    // the removal reached the end of the list.
    if (model_->rowCount() > 0)
        playlistview->selectRow(std::min(first, model_->rowCount() - 1));
}

// Moving is blocked during a search. Indexes outside the playlist and repeated indexes are dropped
// before the move.
void OpenPlaylistPage::moveRows(const QList<int>& playlistRows, int beforePlaylistRow) {
    if (showingSearchResult() || playlistRows.isEmpty())
        return;
    const int total = static_cast<int>(open_.rows().size());
    QList<int> moving;
    QSet<int> seen;
    for (int r : playlistRows)
        if (r >= 0 && r < total && !seen.contains(r)) {
            seen.insert(r);
            moving.append(r);
        }
    if (moving.isEmpty())
        return;
    // The moved rows land together where the rows that stay before the drop row end.
    int landing = total - static_cast<int>(moving.size());
    if (beforePlaylistRow >= 0 && beforePlaylistRow < total) {
        landing = 0;
        for (int i = 0; i < beforePlaylistRow; ++i)
            if (!seen.contains(i))
                ++landing;
    }
    open_.moveRows(moving, beforePlaylistRow);
    save();
    // They stay selected where they landed.
    playlistview->selectionModel()->select(
        QItemSelection(
            model_->index(landing, 0),
            model_->index(landing + static_cast<int>(moving.size()) - 1, SongColumn::Count - 1)),
        QItemSelectionModel::ClearAndSelect);
}

// Paths that services_.media rejects are skipped without a message. The view scrolls to the bottom
// because the new rows are appended at the end.
void OpenPlaylistPage::addFiles(const QStringList& paths) {
    if (!open_.isOpen() || showingSearchResult())
        return;
    QList<PlaylistRow> rows;
    for (const QString& p : paths)
        if (services_.media(p))
            rows.append(dialogRowForFile(services_, p));
    if (rows.isEmpty())
        return;
    open_.appendRows(rows);
    save();
    playlistview->scrollToBottom();
}

// The drop is handed on with a context that marks the Library page with the open playlist shown.
void OpenPlaylistPage::dropFiles(const QStringList& paths) {
    if (!open_.isOpen() || showingSearchResult())
        return;
    DropContext context;
    context.page = DropContext::Page::Library;
    context.openPlaylistShown = true;
    WMDropFiles(services_, paths, context, nowPlaying_, open_, ui());
    playlistview->scrollToBottom();
}

void OpenPlaylistPage::chooseAndAddFiles() {
    if (!dialogs_.chooseFiles)
        return;
    // Pattern lists use ';', and the dialog filter wants spaces. For example, "*.mp3;*.ogg" gives
    // "<AddFiles text> (*.mp3 *.ogg);;* (*)". When there are no patterns, only "* (*)" is offered.
    QString patterns = hooks_.mediaPatterns ? hooks_.mediaPatterns() : QString();
    patterns.replace(u';', u' ');
    const QString filter = patterns.simplified().isEmpty()
                               ? QStringLiteral("* (*)")
                               : itext(T::AddFiles) + QStringLiteral(" (") + patterns.simplified() +
                                     QStringLiteral(");;* (*)");
    addFiles(dialogs_.chooseFiles(itext(T::AddFiles), filter, true));
}

// Nothing is sent when no row is selected or the hook is unset.
void OpenPlaylistPage::queueNext() {
    const QList<PlaylistRow> rows = selectedPlaylistRows();
    if (!rows.isEmpty() && hooks_.queueNext)
        hooks_.queueNext(rows);
}

void OpenPlaylistPage::addToPlaylist() {
    const QList<PlaylistRow> rows = selectedPlaylistRows();
    if (!rows.isEmpty() && hooks_.addToPlaylist)
        hooks_.addToPlaylist(rows);
}

// Lists at most kNamesShown file names, without their folders, then counts the rest. For example,
// 13 failures give 10 names and "… (+3)".
QString OpenPlaylistPage::failureText(int caption, const QStringList& failed) const {
    QStringList names;
    for (const QString& p : failed.mid(0, kNamesShown))
        names.append(QFileInfo(p).fileName());
    QString text = itext(caption) + u'\n' + names.join(u'\n');
    if (failed.size() > kNamesShown)
        text += QStringLiteral("\n… (+") + QString::number(failed.size() - kNamesShown) + u')';
    return text;
}

// Collects the distinct local paths. Returns when there are none, when a copy is already running
// or when there is no folder dialog; a cancelled folder choice (empty) also ends it.
void OpenPlaylistPage::copyFiles() {
    QStringList paths;
    for (const PlaylistRow& r : selectedPlaylistRows())
        if (!isAddress(r.path) && !paths.contains(r.path))
            paths.append(r.path);
    if (paths.isEmpty() || copying_ || !dialogs_.chooseFolder)
        return;
    const QString folder = dialogs_.chooseFolder(itext(T::CopyFolderCaption));
    if (folder.isEmpty())
        return;
    // copying_ turns the Copy entry off until the worker reports, so only one batch runs at a
    // time.
    copying_ = true;
    updateEntries();
    // Large files would hold the window still; the copy runs on a worker and reports here.
    auto* watcher = new QFutureWatcher<FileBatchResult>(this);
    // The watcher belongs to the page and is deleted once its result has been read. The worker
    // gets its own copies of the paths and the folder.
    connect(watcher, &QFutureWatcher<FileBatchResult>::finished, this, [this, watcher] {
        const FileBatchResult result = watcher->result();
        watcher->deleteLater();
        copying_ = false;
        updateEntries();
        if (!result.failed.isEmpty() && dialogs_.message)
            dialogs_.message(QString(), failureText(T::CopyFailed, result.failed));
        Q_EMIT copyFinished(result);
    });
    watcher->setFuture(QtConcurrent::run([paths, folder] { return copyFilesInto(paths, folder); }));
}

// Acts on the first selected row only; an address, or an unset hook, does nothing.
void OpenPlaylistPage::showInFolder() {
    const QList<PlaylistRow> rows = selectedPlaylistRows();
    if (rows.isEmpty() || isAddress(rows.first().path) || !hooks_.showInFolder)
        return;
    // When the hook returns false, the message names the file as missing and quotes its full path.
    if (!hooks_.showInFolder(rows.first().path) && dialogs_.message)
        dialogs_.message(QString(), services_.interfaceText(PlaylistText::FileMissing) +
                                        QStringLiteral(": \n\"") + rows.first().path + u'"');
}

// Only the first selected row that is local and not a video is sent. The loop stops there even
// when the hook is unset.
void OpenPlaylistPage::editTags() {
    for (const PlaylistRow& r : selectedPlaylistRows())
        if (!isAddress(r.path) && !services_.video(r.path)) {
            if (hooks_.editTags)
                hooks_.editTags(r.path);
            return;
        }
}

// Deleting is blocked during a search. Relative paths are skipped along with addresses, and each
// path is deleted once even when several rows share it.
void OpenPlaylistPage::deleteFiles() {
    if (showingSearchResult())
        return;
    const QList<int> rows = model_->sourceRows(selectedRows());
    // Only the files the rows name, as they name them: addresses are never touched, and a
    // row's path is used whole (no folder is walked, no link followed to its target).
    QStringList paths;
    for (int r : rows) {
        const QString& p = open_.rows().value(r).path;
        if (!p.isEmpty() && !isAddress(p) && QFileInfo(p).isAbsolute() && !paths.contains(p))
            paths.append(p);
    }
    if (paths.isEmpty() || !dialogs_.confirm ||
        !dialogs_.confirm(QString(), itext(T::DeleteFiles) + u'?'))
        return;
    // releaseFile is passed on so that a file being played can be let go before it is deleted.
    const FileBatchResult result = korvex::deleteFiles(paths, hooks_.releaseFile);
    // The rows whose files are gone leave the list; a row whose file stayed stays.
    QList<int> gone;
    // The row indexes were taken before the removal. Every row naming a deleted path leaves,
    // including duplicates of the same path.
    for (int r : rows)
        if (result.done.contains(open_.rows().value(r).path))
            gone.append(r);
    if (!gone.isEmpty()) {
        open_.removeRows(gone);
        save();
    }
    if (!result.failed.isEmpty() && dialogs_.message)
        dialogs_.message(QString(), failureText(T::DeleteFailed, result.failed));
}

// local is true when any selected row is not an address. taggable is true when any row is both
// local and not a video.
void OpenPlaylistPage::updateEntries() {
    const QList<PlaylistRow> rows = selectedPlaylistRows();
    bool local = false;
    bool taggable = false;
    for (const PlaylistRow& r : rows) {
        local = local || !isAddress(r.path);
        taggable = taggable || (!isAddress(r.path) && !services_.video(r.path));
    }
    const bool any = !rows.isEmpty();
    // Row-changing entries need an open playlist and no search result shown.
    const bool editable = open_.isOpen() && !showingSearchResult();
    play_->setEnabled(any);
    queueNext_->setEnabled(any && hooks_.queueNext);
    addToPlaylist_->setEnabled(any && hooks_.addToPlaylist);
    addFiles_->setEnabled(editable && dialogs_.chooseFiles);
    remove_->setEnabled(any && editable);
    copyFiles_->setEnabled(local && !copying_);
    showInFolder_->setEnabled(local && hooks_.showInFolder);
    editTags_->setEnabled(taggable && hooks_.editTags);
    deleteFilesAction->setEnabled(local && editable);
}

void OpenPlaylistPage::popupMenu(const QPoint& globalPos) {
    // The entries are refreshed before the menu shows, since the copy state and the playlist's
    // open state change without any change of selection.
    updateEntries();
    playlistMenu_->popup(globalPos);
}

// Missing rows take the muted text of the look (the looks give every colour group the same
// text colour, so the disabled one would not stand out); a new look brings its own.
void OpenPlaylistPage::updateMissingColour() {
    model_->setMissingColour(playlistview->palette().color(QPalette::PlaceholderText));
}

// Palette changes are passed on; the Delete key is consumed so the view does not handle it as
// well.
bool OpenPlaylistPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == playlistview && event->type() == QEvent::PaletteChange)
        updateMissingColour();
    if (watched == playlistview && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
