/*
 * Builds the category list on the radio side panel's page "mpx" and refills it each time the
 * catalogue reports its index ready; a click emits the clicked item's top-level row. Each item
 * keeps the category's file in a hidden second column beside its caption.
 */
#include "pages/radio/catalogue_page.h"

#include "pages/radio/radio_context.h"
#include "pages/radio/radio_widgets.h"
#include "radio/radio_catalogue.h"
#include "ui/named_widget.h"
#include "ui/plain_text.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvex {

CataloguePage::CataloguePage(RadioContext& radio, QObject* parent)
    : QObject(parent), radio_(radio) {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "mpx");
    QVBoxLayout* col = radio::column(p);
    categories_ = named(new QTreeWidget(p), "ListViewmpxradio");
    categories_->setColumnCount(2);
    categories_->setHeaderHidden(true);
    categories_->setRootIsDecorated(false);
    categories_->setColumnWidth(0, 185);
    // Column 1 holds the category's file; it stays in the item but is never shown.
    categories_->setColumnHidden(1, true);
    col->addWidget(categories_, 1);
    // The notebook's page "cat" stays empty and is never shown.
    radio::pageOf(radio_.frame.radioSide, "cat");

    connect(categories_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The top-level row equals the category's position in categories(), since showCategories
        // adds the items in that order and nothing reorders them.
        Q_EMIT categoryClicked(categories_->indexOfTopLevelItem(item));
    });
    connect(&radio_.catalogue, &RadioCatalogue::indexReady, this, &CataloguePage::showCategories);
}

void CataloguePage::clear() {
    categories_->clear();
}

void CataloguePage::showCategories() {
    // Clearing first means a repeated index signal replaces the items instead of adding them
    // twice.
    categories_->clear();
    for (const CatalogueCategory& c : radio_.catalogue.categories()) {
        auto* item = new QTreeWidgetItem(categories_, {c.caption, c.file});
        item->setToolTip(0, plainTip(c.caption));
    }
}

} // namespace korvex
