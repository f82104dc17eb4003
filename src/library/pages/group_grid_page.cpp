/*
 * Builds and drives the grid page: one tile per group name, each drawn as a coloured letter, plus
 * a search bar that doubles as the marker of a filtered view. build() keeps the full list of names
 * in names_ and refills the grid from it, while search() refills it from a filtered copy and shows
 * the bar, and leaveSearch() restores the full list. Whether the bar is shown decides if row
 * numbers refer to names_, so the tile remembered for the artist and album grids is only recorded
 * outside a search.
 */
#include "library/pages/group_grid_page.h"

#include "core/lang/interface_texts.h"
#include "library/pages/wildcard_match.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr int kTile = 150;

// The tile picture until cover pictures are loaded: the group's first letter on a colour of
// its own, so neighbouring tiles tell apart at a glance.
QIcon letterTile(const QString& name) {
    QPixmap pm(kTile, kTile);
    // qHash gives an unsigned value, so the remainder is a hue from 0 to 359; a hash of 1000, for
    // example, gives hue 280. Saturation and value stay fixed, so tiles differ in hue only, and a
    // given name always gets the same colour.
    const QColor colour = QColor::fromHsv(static_cast<int>(qHash(name) % 360), 90, 170);
    pm.fill(colour);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(kTile / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // An empty name would give no letter, so a question mark stands in its place.
    p.drawText(pm.rect(), Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    return QIcon(pm);
}

} // namespace

GroupGridPage::GroupGridPage(QWidget* page, QObject* parent) : QObject(parent) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    searchBar_ = new QFrame(page);
    searchBar_->setObjectName(QStringLiteral("Panel123"));
    auto* bar = new QHBoxLayout(searchBar_);
    bar->setContentsMargins(12, 6, 8, 6);
    Label119 = new QLabel(searchBar_);
    Label119->setObjectName(QStringLiteral("Label119"));
    Label119->setTextFormat(Qt::PlainText);
    Button42 = new QPushButton(itext(236), searchBar_);
    Button42->setObjectName(QStringLiteral("Button42"));
    bar->addWidget(Label119, 1);
    bar->addWidget(Button42);
    searchBar_->hide();

    ImageEnMView1 = new QListWidget(page);
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    ImageEnMView1->setViewMode(QListView::IconMode);
    ImageEnMView1->setResizeMode(QListView::Adjust);
    ImageEnMView1->setMovement(QListView::Static);
    ImageEnMView1->setIconSize(QSize(kTile, kTile));
    // With 150-pixel tiles, each grid cell is 174 by 194 pixels, which leaves room beside and
    // below the picture for the wrapped, elided name.
    ImageEnMView1->setGridSize(QSize(kTile + 24, kTile + 44));
    ImageEnMView1->setUniformItemSizes(true);
    ImageEnMView1->setWordWrap(true);
    ImageEnMView1->setTextElideMode(Qt::ElideRight);
    ImageEnMView1->setSpacing(6);
    ImageEnMView1->setFrameShape(QFrame::NoFrame);
    col->addWidget(searchBar_);
    col->addWidget(ImageEnMView1, 1);

    connect(Button42, &QPushButton::clicked, this, &GroupGridPage::leaveSearch);
    // Row numbers are recorded only when the full list is shown: in a search result the rows are
    // positions among the found names, not among names_, and build() would select the wrong tile.
    connect(ImageEnMView1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = ImageEnMView1->row(item);
        if (!showingSearchResult()) {
            if (kind_ == GroupKind::Artist)
                rememberedArtist_ = row;
            else if (kind_ == GroupKind::Album)
                rememberedAlbum_ = row;
        }
        Q_EMIT groupOpened(kind_, item->text());
    });
}

// Painting is held off while the old items are deleted and the new ones are added, and the grid is
// redrawn once at the end. Each item is created with the grid as its parent, so it is appended in
// the order of names.
void GroupGridPage::fill(const QStringList& names) {
    ImageEnMView1->setUpdatesEnabled(false);
    ImageEnMView1->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(letterTile(name), name, ImageEnMView1);
        item->setToolTip(name);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    ImageEnMView1->setUpdatesEnabled(true);
}

void GroupGridPage::build(const LibraryColumns& columns, GroupKind kind) {
    kind_ = kind;
    searchBar_->hide();
    names_ = groupTiles(columns, kind);
    fill(names_);
    // Genre grids have no remembered tile, so -1 selects nothing. An index past the end, left over
    // from a larger library, is ignored as well.
    const int remembered = kind == GroupKind::Artist ? rememberedArtist_
                           : kind == GroupKind::Album ? rememberedAlbum_
                                                      : -1;
    if (remembered >= 0 && remembered < ImageEnMView1->count()) {
        ImageEnMView1->setCurrentRow(remembered);
        ImageEnMView1->scrollToItem(ImageEnMView1->item(remembered));
    }
}

int GroupGridPage::search(const QString& query) {
    // An empty query leaves the grid and the search bar as they are and reports no matches.
    if (query.isEmpty())
        return 0;
    const QString mask = searchMask(query);
    QStringList found;
    // The search always filters the full names_ list, not the current result, so a second search
    // does not narrow the first.
    for (const QString& name : names_)
        if (matchesMask(name.toUpper(), mask))
            found.append(name);
    fill(found);
    Label119->setText(itext(235) + QStringLiteral(" \"") + query + u'"');
    searchBar_->show();
    return static_cast<int>(found.size());
}

void GroupGridPage::leaveSearch() {
    if (!showingSearchResult())
        return;
    searchBar_->hide();
    fill(names_);
}

bool GroupGridPage::showingSearchResult() const {
    // isHidden reflects an explicit hide() or show(), so the answer holds even while the page
    // itself is not on screen.
    return !searchBar_->isHidden();
}

QStringList GroupGridPage::tiles() const {
    // Reads the texts of the items currently in the grid, so while a search result is shown only
    // the found names are returned.
    QStringList out;
    for (int i = 0; i < ImageEnMView1->count(); ++i)
        out.append(ImageEnMView1->item(i)->text());
    return out;
}

} // namespace korvex
