/*
 * Builds the entries of the radio menu into an existing side page and relays their clicks as this
 * object's own signals. The constructor slots five entries and a hidden no-title hint in just
 * before the column's closing stretch. applyLook then sets the catalogue caption and the entry
 * pictures. The show methods update the record entry and the hint as the owner learns the
 * recorder's state. The caption getters return the buttons' current texts, so they give the
 * table's captions only once the interface texts have been applied.
 */
#include "pages/radio/radio_menu_page.h"

#include "core/lang/interface_texts.h"
#include "pages/radio/radio_widgets.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr int kCatalogueText = 460; // the catalogue entry `SpeedButton5`

} // namespace

RadioMenuPage::RadioMenuPage(QWidget* page, QObject* parent) : QObject(parent) {
    // The side page "radio" is a menu column with a stretch at its end: the entries go above.
    auto* col = qobject_cast<QVBoxLayout*>(page->layout());
    // A page without a vertical layout gets one that ends in a stretch, so the insertion point
    // computed below works the same way in both cases.
    if (!col) {
        col = new QVBoxLayout(page);
        col->setContentsMargins(0, 6, 0, 6);
        col->setSpacing(0);
        col->addStretch(1);
    }
    // Inserting from count-1 keeps the entries above the closing stretch. For example, a column
    // holding only the stretch has count 1, so the first entry goes to 0, the hint to 5, and the
    // stretch ends up last; max keeps an empty layout at 0.
    int at = std::max(0, col->count() - 1);
    myRadioButton_ = radio::menuEntry(page, "N310");
    catalogueButton_ = radio::menuEntry(page, "SpeedButton5");
    shoutcastButton_ = radio::menuEntry(page, "N50");
    internetRadioButton_ = radio::menuEntry(page, "s14");
    recordTitleButton_ = radio::menuEntry(page, "SpeedButton29");
    noTitleHint_ = radio::label(page, "Label198");
    noTitleHint_->setContentsMargins(14, 2, 14, 6);
    noTitleHint_->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(myRadioButton_), static_cast<QWidget*>(catalogueButton_),
          static_cast<QWidget*>(shoutcastButton_), static_cast<QWidget*>(internetRadioButton_),
          static_cast<QWidget*>(recordTitleButton_), static_cast<QWidget*>(noTitleHint_)})
        col->insertWidget(at++, w);

    connect(myRadioButton_, &QToolButton::clicked, this, &RadioMenuPage::myRadioClicked);
    connect(catalogueButton_, &QToolButton::clicked, this, &RadioMenuPage::catalogueClicked);
    // Both directory entries share one signal, and the flag tells the owner which of the two
    // directories was chosen.
    connect(shoutcastButton_, &QToolButton::clicked, this,
            [this] { Q_EMIT directoryClicked(true); });
    connect(internetRadioButton_, &QToolButton::clicked, this,
            [this] { Q_EMIT directoryClicked(false); });
    connect(recordTitleButton_, &QToolButton::clicked, this, &RadioMenuPage::recordClicked);
}

void RadioMenuPage::applyLook() {
    catalogueButton_->setText(itext(kCatalogueText));
    const std::pair<QToolButton*, char16_t> glyphs[] = {{myRadioButton_, u'\u2630'},
                                                        {catalogueButton_, u'\u25A6'},
                                                        {shoutcastButton_, u'\u2609'},
                                                        {internetRadioButton_, u'\u25CE'}};
    // Each icon is drawn in the ink of its own button, so the picture matches that entry's text
    // colour.
    for (auto [b, glyph] : glyphs)
        b->setIcon(radio::glyphIcon(QChar(glyph), radio::inkOf(b)));
}

void RadioMenuPage::showRecordState(bool recording) {
    recordTitleButton_->setIcon(radio::recordIcon(recording, radio::inkOf(recordTitleButton_)));
    // The caption is text 113 while recording and 112 otherwise, and the icon follows the same
    // flag.
    recordTitleButton_->setText(itext(recording ? 113 : 112));
    recordTitleButton_->setProperty("recording", recording);
}

void RadioMenuPage::showNoTitleHint(bool shown) {
    noTitleHint_->setVisible(shown);
}

QString RadioMenuPage::myRadioCaption() const {
    return myRadioButton_->text();
}
QString RadioMenuPage::catalogueCaption() const {
    return catalogueButton_->text();
}
QString RadioMenuPage::directoryCaption(bool shoutcast) const {
    return (shoutcast ? shoutcastButton_ : internetRadioButton_)->text();
}

} // namespace korvex
