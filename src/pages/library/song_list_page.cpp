/*
 * Builds the all-songs page: an outer box layout around a column holding the search banner, the
 * table over a SongTableModel and a count label, with room for a header widget in front. view_
 * holds the page columns that search runs over, while the model shows either view_ or a search
 * result built from it. The banner's visibility is the only marker of which one is shown. Each
 * change to view_ starts a worker that builds the search index, which search collects.
 * preloadAllSongs stamps "media.list" and reads it on a worker, and openAllSongs takes that result
 * only when the stamp still matches. rememberedRow_ follows clicks and plays in view_ and is
 * restored after a search or a reload.
 */
#include "pages/library/song_list_page.h"
#include "ui/count_label.h"

#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "pages/library/song_table_model.h"
#include "ui/column_layout.h"
#include "ui/looks/looks.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {

// Copies the seven fields of row i; the caller keeps i in range.
PlaylistRow rowAt(const LibraryColumns& c, int i) {
    PlaylistRow r;
    r.title = c.title(i);
    r.artist = c.artist(i);
    r.album = c.album(i);
    r.genre = c.genre(i);
    r.year = c.year(i);
    r.duration = c.duration(i);
    r.path = c.path(i);
    return r;
}

} // namespace

SongListPage::SongListPage(QWidget* page, PlayRowsFunction playRows, QObject* parent)
    : QObject(parent), playRows_(std::move(playRows)) {
    // Kept so that setHeader can insert a header before the column and setHeaderBeside can turn
    // the direction.
    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, page);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Stretch 1 gives the list column all spare room beside or below a header.
    outer_->addLayout(col, 1);

    searchBanner = new QFrame(page);
    searchBanner->setObjectName(QStringLiteral("Panel124"));
    auto* bar = new QHBoxLayout(searchBanner);
    bar->setContentsMargins(12, 6, 8, 6);
    searchCaption = new QLabel(searchBanner);
    searchCaption->setObjectName(QStringLiteral("Label149"));
    // The caption includes the query as typed, so it must not be read as rich text.
    searchCaption->setTextFormat(Qt::PlainText);
    leaveSearchButton = new QPushButton(itext(236), searchBanner);
    leaveSearchButton->setObjectName(QStringLiteral("Button41"));
    leaveSearchButton->setCursor(Qt::PointingHandCursor);
    bar->addWidget(searchCaption, 1);
    bar->addWidget(leaveSearchButton);
    // Hidden at the start: showingSearchResult reads this, so the page columns count as shown.
    searchBanner->hide();

    model_ = new SongTableModel(this);
    // One header text number per column; a -1 entry leaves that column without header text.
    const int titles[SongColumn::Count] = {12, 13, 14, 15, 16, -1, 385, -1};
    for (int c = 0; c < SongColumn::Count; ++c)
        if (titles[c] >= 0)
            model_->setHeaderData(c, Qt::Horizontal, itext(titles[c]));

    ListMusicshow = new QTableView(page);
    ListMusicshow->setObjectName(QStringLiteral("ListMusicshow"));
    ListMusicshow->setModel(model_);
    configureSongTable(ListMusicshow);
    // Stripe colours and the column headers are the window's looks; a page without them
    // (on its own) stripes with its palette.
    const auto takeLooks = [this, page] {
        // No current looks (the page on its own) falls back to the palette's base and alternate
        // colours.
        if (const Looks* looks = Looks::current()) {
            model_->setRowColours(looks->colours().oddStripe, looks->colours().evenStripe);
            ListMusicshow->horizontalHeader()->setVisible(looks->listOptions().columnHeaders);
            // The stripes option reaches the list at once; a group's list stays plain.
            if (!groupShown_)
                model_->setStriped(looks->listOptions().stripes);
        } else {
            const QPalette pal = page->palette();
            model_->setRowColours(pal.color(QPalette::AlternateBase), pal.color(QPalette::Base));
        }
    };
    takeLooks();
    // Later looks changes re-run takeLooks; with no looks at construction, the palette colours
    // stay.
    if (Looks* looks = Looks::current())
        connect(looks, &Looks::changed, this, takeLooks);

    col->addWidget(searchBanner);
    col->addWidget(ListMusicshow, 1);
    addCountLabel(col, page, QStringLiteral("Label93"), model_);

    ListMusicshow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListMusicshow, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // pos is in viewport coordinates; the menu needs a global position.
                Q_EMIT menuRequested(ListMusicshow->viewport()->mapToGlobal(pos));
            });
    connect(leaveSearchButton, &QPushButton::clicked, this, &SongListPage::leaveSearch);
    connect(ListMusicshow, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { playRow(index.row()); });
    // Row numbers of a search result are not rows of view_, so clicks there leave rememberedRow_
    // unchanged.
    connect(ListMusicshow, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!showingSearchResult())
            rememberedRow_ = index.row();
    });
}

// Either view_ or the search result built from it, depending on the banner.
const LibraryColumns& SongListPage::shownColumns() const {
    return model_->columns();
}

bool SongListPage::showingSearchResult() const {
    return !searchBanner->isHidden();
}

void SongListPage::setPageColumns(LibraryColumns columns) {
    // New page columns always replace a search result.
    searchBanner->hide();
    view_ = std::move(columns);
    // view_ is assigned first, so the worker started here copies the new columns, not the old
    // ones.
    prepareSearch();
    model_->setColumns(view_);
    Q_EMIT rowsChanged(static_cast<int>(view_.size()));
}

// The search texts of a big library take longer than a search may, so they are made on a
// worker as soon as the rows are known; the columns' strings are shared, not copied.
void SongListPage::prepareSearch() {
    // search reads this only when no worker result is pending; it then rebuilds index_ on the UI
    // thread.
    indexStale_ = true;
    // A newer call replaces pendingIndex_, and the earlier worker's index is then never read.
    pendingIndex_ = QtConcurrent::run([columns = view_] {
        SongSearchIndex index;
        index.rebuild(columns);
        return index;
    });
}

void SongListPage::preloadAllSongs() {
    const QFileInfo list(LibraryFile::path(LibraryFile::media()));
    // Stamped before the read: a change while it runs makes the result stale.
    preload_.modified = list.lastModified();
    // A missing file is stamped with -1, so a file that appears later differs. For example:
    // missing at preload (-1), then present with 0 bytes at open (0), and the file is read again.
    preload_.size = list.exists() ? list.size() : -1;
    preload_.columns =
        QtConcurrent::run([path = list.filePath()] { return loadAllSongsColumns(path); });
}

void SongListPage::openAllSongs(bool striped) {
    setStriped(striped);
    LibraryColumns columns;
    bool preloaded = false;
    // Invalid when no preload was started or it was already taken.
    if (preload_.columns.isValid()) {
        // exchange empties preload_, so a result is considered once, whether it is used or not.
        const Preload p = std::exchange(preload_, Preload{});
        const QFileInfo list(LibraryFile::path(LibraryFile::media()));
        // Size and modification time must both match; otherwise the preloaded result is dropped
        // and the file is read again here on the UI thread.
        if (p.size == (list.exists() ? list.size() : -1) && p.modified == list.lastModified()) {
            // result() waits if the worker is still reading.
            columns = p.columns.result();
            preloaded = true;
        }
    }
    setPageColumns(preloaded ? std::move(columns) : loadAllSongsColumns());
    // A remembered row beyond the new row count is ignored by selectRow.
    selectRow(rememberedRow_);
}

void SongListPage::showColumns(LibraryColumns columns) {
    setPageColumns(std::move(columns));
}

void SongListPage::updateEntry(const QString& path, const QString& entryLine) {
    // The one entry line is turned into one-row columns that replace the rows with this path.
    const LibraryColumns entry = buildAllSongsColumns({entryLine});
    // view_ and the model are updated separately, because the model may be showing a search result
    // that holds its own copy of the rows.
    const bool inView = replaceEntryRows(view_, path, entry) > 0;
    const bool shown = model_->replaceRows(path, entry) > 0;
    // The index is rebuilt only when at least one row really changed.
    if (inView || shown)
        prepareSearch();
}

void SongListPage::setStriped(bool on) {
    model_->setStriped(on);
}

void SongListPage::setGroupShown(bool group) {
    // Turning the group off does not turn stripes back on; the next setStriped or looks change
    // does.
    groupShown_ = group;
    if (group)
        model_->setStriped(false);
}

void SongListPage::selectRow(int row) {
    // Rows out of range are ignored, including -1 and every row of an empty list.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    // Only the rows move: the columns the user scrolled to stay where they were.
    const int across = ListMusicshow->horizontalScrollBar()->value();
    ListMusicshow->setCurrentIndex(index);
    ListMusicshow->scrollTo(index, QAbstractItemView::PositionAtCenter);
    ListMusicshow->horizontalScrollBar()->setValue(across);
}

int SongListPage::search(const QString& query) {
    // An empty query leaves the view and the banner as they are.
    if (query.isEmpty())
        return 0;
    // The worker's index is taken first; result() blocks until it is built.
    if (pendingIndex_.isValid()) {
        index_ = pendingIndex_.result();
        pendingIndex_ = {};
        indexStale_ = false;
    }
    // Fallback when no worker result is waiting but view_ changed: rebuild synchronously.
    if (indexStale_) {
        index_.rebuild(view_);
        indexStale_ = false;
    }
    const QList<int> rows = index_.search(query);
    // Only the model gets the found rows; view_ stays intact for leaveSearch.
    model_->setColumns(foundColumns(view_, rows, itext(11)));
    searchCaption->setText(itext(235) + QStringLiteral("  ") + query);
    searchBanner->show();
    // A search with no match still shows the banner over an empty list and reports 0.
    Q_EMIT rowsChanged(static_cast<int>(rows.size()));
    return static_cast<int>(rows.size());
}

void SongListPage::leaveSearch() {
    if (!showingSearchResult())
        return;
    searchBanner->hide();
    model_->setColumns(view_);
    Q_EMIT rowsChanged(static_cast<int>(view_.size()));
    // Goes back to the row last clicked or played in the page columns.
    selectRow(rememberedRow_);
}

void SongListPage::playRow(int row) {
    // The whole shown list becomes the play list. For example: a 3-row search result with row 1
    // double-clicked passes three rows and index 1.
    const LibraryColumns& shown = shownColumns();
    if (row < 0 || row >= shown.size())
        return;
    QList<PlaylistRow> rows;
    rows.reserve(shown.size());
    for (int i = 0; i < shown.size(); ++i)
        rows.append(rowAt(shown, i));
    // Like a click, a play inside a search result does not move the remembered row.
    if (!showingSearchResult())
        rememberedRow_ = row;
    if (playRows_)
        playRows_(rows, row);
}

QList<int> SongListPage::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : ListMusicshow->selectionModel()->selectedRows())
        rows.append(i.row());
    // The selection model reports rows in selection order; sorting gives list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<PlaylistRow> SongListPage::rows(const QList<int>& indexes) const {
    const LibraryColumns& shown = shownColumns();
    QList<PlaylistRow> out;
    out.reserve(indexes.size());
    for (int i : indexes)
        if (i >= 0 && i < shown.size())
            out.append(rowAt(shown, i));
    return out;
}

void SongListPage::dropRowsWithoutFile() {
    // Keeps rows whose file exists. firstGone records kept.size() at the first missing row, which
    // is the index the next kept row takes. For example: A, B (gone), C gives kept A, C and
    // firstGone 1, so C gets selected.
    const auto keepExisting = [](const LibraryColumns& c, int* firstGone) {
        LibraryColumns kept = c.emptySharingText();
        for (int i = 0; i < c.size(); ++i) {
            if (QFileInfo::exists(c.path(i)))
                kept.appendRow(c, i);
            else if (firstGone && *firstGone < 0)
                *firstGone = static_cast<int>(kept.size());
        }
        return kept;
    };
    const bool result = showingSearchResult();
    int firstGone = -1;
    // When a result is shown, firstGone is measured in the result instead, because that is where
    // the selection is.
    view_ = keepExisting(view_, result ? nullptr : &firstGone);
    prepareSearch();
    if (result)
        model_->setColumns(keepExisting(model_->columns(), &firstGone));
    else
        model_->setColumns(view_);
    // Clamps to the last row of view_, or to 0 when it is empty.
    rememberedRow_ = std::min(rememberedRow_, std::max(0, static_cast<int>(view_.size()) - 1));
    Q_EMIT rowsChanged(model_->rowCount());
    if (firstGone >= 0)
        selectRow(std::min(firstGone, model_->rowCount() - 1));
}

void SongListPage::setHeader(QWidget* header) {
    // Index 0 puts the header before the list column in either direction.
    outer_->insertWidget(0, header);
}

void SongListPage::setHeaderBeside(bool beside) {
    outer_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void SongListPage::loadColumnLayout(const QString& path) {
    // Qualified so the free function is called, not this member.
    korvex::loadColumnLayout(ListMusicshow->horizontalHeader(), path);
}

bool SongListPage::saveColumnLayout(const QString& path) const {
    return korvex::saveColumnLayout(ListMusicshow->horizontalHeader(), path);
}

} // namespace korvex
