/*
 * Runs the tile grid of one grouping. build turns the group entries into tiles in all_ and hands
 * them to the model. search and leaveSearch swap the model's tiles between a filtered list and
 * all_, and the search bar's hidden state records which one is shown. Pictures load lazily: the
 * model's picturesWanted signal and scrolling both lead to requestVisiblePictures. That method
 * measures the rows on screen and asks the model for them plus one more screenful. A double click
 * reports the group's name and, outside a search, remembers the row so the next build of the
 * artist or album grid selects it again.
 */
#include "pages/library/group_grid_page.h"
#include "ui/count_label.h"

#include "core/lang/interface_texts.h"
#include "pages/library/tile_genre_picture.h"
#include "pages/library/tile_picture_loader.h"
#include "ui/tile_delegate.h"
#include "ui/wildcard_match.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr QSize kTile(GroupGridPage::kTileSide, GroupGridPage::kTileSide);

// The shipped default tile; drawn here when the program folder lacks it.
QPixmap defaultPicture() {
    // A readable file is scaled to fit the tile with its aspect ratio kept. Otherwise a square is
    // filled and one character is centred on it at half the tile's height.
    QImage img = QImageReader(defaultTilePicturePath()).read();
    if (!img.isNull())
        return QPixmap::fromImage(img.scaled(kTile, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap pm(kTile);
    pm.fill(QColor(0x2b, 0x3a, 0x55));
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(kTile.height() / 2);
    p.setFont(f);
    p.setPen(QColor(0xd8, 0xde, 0xe9));
    p.drawText(pm.rect(), Qt::AlignCenter, QString(QChar(0x266B)));
    return pm;
}

// Genre tiles take a picture file chosen by the genre name; artist and album tiles take the cover
// of the file where the group first appears.
TileSource sourceFor(GroupKind kind, const GroupTile& t) {
    if (kind == GroupKind::Genre)
        return {TileSource::PictureFile, genrePicturePath(t.name)};
    return {TileSource::AudioCover, t.path};
}

} // namespace

QPixmap GroupGridPage::defaultTile() {
    return defaultPicture();
}

GroupGridPage::GroupGridPage(QWidget* page, QObject* parent, const QString& cacheFolder)
    : QObject(parent) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    searchBar_ = new QFrame(page);
    searchBar_->setObjectName(QStringLiteral("Panel123"));
    auto* bar = new QHBoxLayout(searchBar_);
    bar->setContentsMargins(12, 6, 8, 6);
    searchCaption = new QLabel(searchBar_);
    searchCaption->setObjectName(QStringLiteral("Label119"));
    searchCaption->setTextFormat(Qt::PlainText);
    leaveSearchButton = new QPushButton(itext(236), searchBar_);
    leaveSearchButton->setObjectName(QStringLiteral("Button42"));
    bar->addWidget(searchCaption, 1);
    bar->addWidget(leaveSearchButton);
    searchBar_->hide();

    // An empty cacheFolder falls back to the loader cache's default folder.
    loader_ = new TilePictureLoader(
        kTile, cacheFolder.isEmpty() ? TileThumbCache::defaultFolder() : cacheFolder, this);
    model_ = new TileModel(loader_, this);
    model_->setDefaultPicture(defaultPicture());
    delegate_ = new TileDelegate(kTile, this);

    tileView = new QListView(page);
    tileView->setObjectName(QStringLiteral("ImageEnMView1"));
    tileView->setViewMode(QListView::IconMode);
    tileView->setResizeMode(QListView::Adjust);
    tileView->setMovement(QListView::Static);
    tileView->setUniformItemSizes(true);
    tileView->setSelectionMode(QAbstractItemView::SingleSelection);
    tileView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tileView->verticalScrollBar()->setSingleStep(24);
    tileView->setMouseTracking(true);
    tileView->setFrameShape(QFrame::NoFrame);
    tileView->setItemDelegate(delegate_);
    tileView->setModel(model_);
    // Each grid cell is the delegate's cell plus 8 pixels of spacing each way, and uniform item
    // sizes let the view lay out every cell alike.
    tileView->setGridSize(delegate_->cellSize(tileView->font()) + QSize(8, 8));
    col->addWidget(searchBar_);
    col->addWidget(tileView, 1);
    addCountLabel(col, page, QStringLiteral("Label94"), model_);

    connect(leaveSearchButton, &QPushButton::clicked, this, &GroupGridPage::leaveSearch);
    connect(tileView, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        const int row = index.row();
        // Rows of a search result do not index the full grid that build restores, so only an
        // unfiltered grid updates the remembered rows.
        if (!showingSearchResult()) {
            if (kind_ == GroupKind::Artist)
                rememberedArtist_ = row;
            else if (kind_ == GroupKind::Album)
                rememberedAlbum_ = row;
        }
        // value() yields a default tile, with an empty name, if the row is out of range.
        Q_EMIT groupOpened(kind_, model_->tiles().value(row).name);
    });
    connect(model_, &TileModel::picturesWanted, this, &GroupGridPage::requestVisiblePictures);
    // Tiles already in memory ask for nothing, so scrolling itself keeps the look-ahead going.
    connect(tileView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The flag merges every scroll step of one event-loop pass into a single request, which
        // runs after the scroll has been applied.
        if (requestPosted_)
            return;
        requestPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            requestPosted_ = false;
            requestVisiblePictures();
        });
    });
}

QPair<int, int> GroupGridPage::visibleRows() const {
    const int n = model_->rowCount();
    // {0, -1} is an empty range, so callers request no rows.
    if (n == 0 || !tileView->isVisible())
        return {0, -1};
    const int height = tileView->viewport()->height();
    // Rows go down the grid in order, so the first and last row on screen are found by halves.
    auto firstBelow = [&](auto&& below) {
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (below(tileView->visualRect(model_->index(mid))))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const int first = firstBelow([](const QRect& r) { return r.bottom() >= 0; });
    const int after = firstBelow([height](const QRect& r) { return r.top() >= height; });
    // If rows 10 to 29 are on screen, first is 10 and after is 30, giving {10, 29}.
    return {first, after - 1};
}

void GroupGridPage::requestVisiblePictures() {
    const auto [first, last] = visibleRows();
    QList<int> rows;
    if (last >= first) {
        const int screen = last - first + 1;
        // With rows 10 to 29 on screen, screen is 20 and end is 49, or the last row if the model
        // has fewer.
        const int end = std::min(model_->rowCount() - 1, last + screen);
        rows.reserve(end - first + 1);
        for (int r = first; r <= end; ++r)
            rows.append(r);
    }
    model_->requestRows(rows);
}

void GroupGridPage::fill(const QList<Tile>& tiles, bool fresh) {
    model_->setTiles(tiles, fresh);
}

void GroupGridPage::build(const LibraryColumns& columns, GroupKind kind) {
    kind_ = kind;
    searchBar_->hide();
    all_.clear();
    for (const GroupTile& t : groupTileEntries(columns, kind))
        all_.append({t.name, sourceFor(kind, t)});
    fill(all_, true);
    // The genre grid never restores a selection.
    const int remembered = kind == GroupKind::Artist  ? rememberedArtist_
                           : kind == GroupKind::Album ? rememberedAlbum_
                                                      : -1;
    // A remembered row beyond the rebuilt grid, for example after groups vanished, is ignored.
    if (remembered >= 0 && remembered < model_->rowCount()) {
        const QModelIndex index = model_->index(remembered);
        tileView->setCurrentIndex(index);
        tileView->scrollTo(index);
    }
}

int GroupGridPage::search(const QString& query) {
    // An empty query returns 0 and leaves the grid and the search bar as they were.
    if (query.isEmpty())
        return 0;
    const QString mask = searchMask(query);
    QList<Tile> found;
    for (const Tile& t : all_)
        if (matchesMask(t.name.toUpper(), mask))
            found.append(t);
    // The filtered tiles go in with fresh false, as do the full tiles restored by leaveSearch;
    // only build passes true.
    fill(found, false);
    searchCaption->setText(itext(235) + QStringLiteral(" \"") + query + u'"');
    searchBar_->show();
    return static_cast<int>(found.size());
}

void GroupGridPage::leaveSearch() {
    if (!showingSearchResult())
        return;
    searchBar_->hide();
    fill(all_, false);
}

bool GroupGridPage::showingSearchResult() const {
    // isHidden reflects the explicit hide and show calls, so the answer stays right even while the
    // page itself is not on screen.
    return !searchBar_->isHidden();
}

// Returns the names the model now holds, so during a search only the matches are listed.
QStringList GroupGridPage::tiles() const {
    QStringList out;
    for (const Tile& t : model_->tiles())
        out.append(t.name);
    return out;
}

} // namespace korvex
