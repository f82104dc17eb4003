/*
 * Builds the station list page: a catalogue heading that starts hidden, a bar holding the record
 * button, and a table over the given model with its address column hidden. Double-clicks, the copy
 * and add menu entries, and the record button become signals for the owner to act on; deletion is
 * the one change made here, and only on the own list. showOwnList and showCatalogueCategory switch
 * the heading and the menu entries between the two sources. applyListOptions refreshes the font
 * size, stripes and column headers from the current looks, or from settings when there are no
 * looks.
 */
#include "pages/radio/station_view_page.h"
#include "ui/looks/looks.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "pages/radio/radio_context.h"
#include "pages/radio/radio_widgets.h"
#include "radio/station_lists.h"
#include "ui/named_widget.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {

StationViewPage::StationViewPage(RadioContext& radio, QAbstractItemModel* model, QWidget* page,
                                 QObject* parent)
    : QObject(parent), radio_(radio) {
    auto* col = new QVBoxLayout(page);
    // Zero margins and spacing make the heading, the bar and the table meet edge to edge.
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    catalogueHeading_ = named(new QFrame(page), "Panel120");
    auto* heading = new QHBoxLayout(catalogueHeading_);
    heading->setContentsMargins(16, 8, 16, 8);
    QLabel* brand = radio::label(catalogueHeading_, "Label120");
    // The catalogue's heading is the product's own name, in every language.
    brand->setText(QStringLiteral("Korvex Player Radio"));
    QFont big = brand->font();
    // For example, a 10-point font becomes 15-point and bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    brand->setFont(big);
    heading->addWidget(brand, 1);
    // Only showCatalogueCategory shows the heading.
    catalogueHeading_->hide();

    auto* bar = named(new QFrame(page), "Panel121");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    recordStationButton_ = named(new QToolButton(bar), "SpeedButton31");
    recordStationButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    recordStationButton_->setAutoRaise(true);
    recordStationButton_->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(recordStationButton_);
    barRow->addStretch(1);

    stationView_ = named(new QTableView(page), "listshowradio");
    stationView_->setModel(model);
    stationView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single-row selection, the first selected row that selectedRow reads is the only one.
    stationView_->setSelectionMode(QAbstractItemView::SingleSelection);
    stationView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stationView_->setShowGrid(false);
    stationView_->setWordWrap(false);
    stationView_->verticalHeader()->hide();
    stationView_->horizontalHeader()->setStretchLastSection(false);
    // Column 0 stretches to fill the width. Column 1 is hidden and the last section does not
    // stretch, so the names take the whole view.
    stationView_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    stationView_->horizontalHeader()->setMinimumSectionSize(0);
    stationView_->setColumnHidden(1, true); // the address column has no width
    stationView_->setContextMenuPolicy(Qt::CustomContextMenu);
    stationView_->setFocusPolicy(Qt::StrongFocus);

    col->addWidget(catalogueHeading_);
    col->addWidget(bar);
    col->addWidget(stationView_, 1);

    stationMenu_ = named(new QMenu(stationView_), "menuradio");
    addStationAction_ = stationMenu_->addAction(QString());
    addStationAction_->setObjectName(QStringLiteral("s9"));
    addSeparator_ = stationMenu_->addSeparator();
    copyStationAction_ = stationMenu_->addAction(QString());
    copyStationAction_->setObjectName(QStringLiteral("s10"));
    deleteStationAction_ = stationMenu_->addAction(QString());
    deleteStationAction_->setObjectName(QStringLiteral("N16"));

    connect(stationView_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT playRequested(i.row()); });
    connect(stationView_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request's position is in viewport coordinates, so it is mapped through the viewport
        // rather than the view, which also contains the header.
        stationMenu_->popup(stationView_->viewport()->mapToGlobal(at));
    });
    connect(addStationAction_, &QAction::triggered, this, &StationViewPage::addRequested);
    connect(copyStationAction_, &QAction::triggered, this,
            [this] { Q_EMIT copyRequested(selectedRow()); });
    connect(deleteStationAction_, &QAction::triggered, this,
            &StationViewPage::deleteSelectedStation);
    connect(recordStationButton_, &QToolButton::clicked, this, &StationViewPage::recordRequested);
    // Stripes and column headers follow every change of the list looks at once.
    if (Looks* looks = Looks::current())
        connect(looks, &Looks::changed, this, &StationViewPage::applyListOptions);
}

void StationViewPage::applyListOptions() {
    applyFontSize();
    if (const Looks* looks = Looks::current()) {
        stationView_->setAlternatingRowColors(looks->listOptions().stripes);
        stationView_->horizontalHeader()->setVisible(looks->listOptions().columnHeaders);
    } else {
        // Without looks, only the stripes come from settings, and the header keeps whatever
        // visibility it had.
        stationView_->setAlternatingRowColors(radio_.settings.parmetr.flag(Setting::StripedRows));
    }
}

void StationViewPage::applyFontSize() {
    const int fontSize = radio_.settings.parmetr.intValue(Setting::ListFontSize, 0);
    // A stored 11 gives 11-point text. A value of 0, which is also the default when the setting is
    // unset, keeps the current font.
    if (fontSize > 0) {
        QFont f = stationView_->font();
        f.setPointSize(fontSize);
        stationView_->setFont(f);
    }
}

void StationViewPage::showOwnList() {
    catalogueHeading_->hide();
    // Brings back the three entries that showCatalogueCategory hides.
    addStationAction_->setVisible(true);
    addSeparator_->setVisible(true);
    deleteStationAction_->setVisible(true);
}

void StationViewPage::showCatalogueCategory() {
    catalogueHeading_->show();
    // Catalogue stations cannot be added or deleted in place; copying them stays.
    addStationAction_->setVisible(false);
    addSeparator_->setVisible(false);
    deleteStationAction_->setVisible(false);
}

void StationViewPage::hideCatalogueHeading() {
    catalogueHeading_->hide();
}

void StationViewPage::showRecordState(bool recording) {
    recordStationButton_->setIcon(radio::recordIcon(recording, radio::inkOf(recordStationButton_)));
    recordStationButton_->setText(itext(recording ? 113 : 112));
    // Sets a dynamic property that style sheet selectors can match to give the recording state its
    // own look.
    recordStationButton_->setProperty("recording", recording);
}

int StationViewPage::selectedRow() const {
    // Without a selection model there is nothing selected, and -1 stands for that.
    if (!stationView_->selectionModel())
        return -1;
    const QModelIndexList rows = stationView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void StationViewPage::selectRow(int row) {
    const QAbstractItemModel* model = stationView_->model();
    // Any row out of range, including -1, clears the selection instead. For example, row 5 in a
    // 5-row list clears it.
    if (row < 0 || row >= model->rowCount()) {
        stationView_->clearSelection();
        return;
    }
    const QModelIndex index = model->index(row, 0);
    // Focus moves to the view first, so keyboard moves continue from this row. The current index
    // places the cursor, selectRow selects the whole row, and scrollTo brings it into view.
    stationView_->setFocus();
    stationView_->setCurrentIndex(index);
    stationView_->selectRow(row);
    stationView_->scrollTo(index);
}

void StationViewPage::deleteSelectedStation() {
    const int row = selectedRow();
    // Rows can be deleted only while the own list is the source. The menu entry is hidden for
    // catalogue categories, and this check also covers any other caller.
    if (row < 0 || radio_.stations.source() != StationSource::OwnList)
        return;
    // The result of the deletion is passed to report.
    radio_.report(radio_.stations.deleteStation(row));
}

} // namespace korvex
