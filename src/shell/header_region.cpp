/*
 * Builds the main window's header strip: a panel of fixed height whose row holds the menu and back
 * buttons, the caption, the library-update and page-menu buttons, and a search area of fixed size
 * holding an edit and a button. Each icon button is created with an empty icon and given a
 * followPalette callback that draws its icon in the palette's ButtonText colour. The back and
 * update buttons start hidden and nothing here shows them. The returned HeaderRegion holds
 * pointers to widgets that all live under the panel.
 */
#include "shell/frame_regions.h"
#include "shell/widget_kit.h"
#include "ui/looks/palette_follow.h"
#include "ui/ui_names.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korvex {

HeaderRegion buildHeader(QWidget* parent) {
    using namespace kit;
    HeaderRegion h;
    // Header icons take the header's text colour from the look.
    const auto headerButton = [&h](const QString& name, Shape shape) {
        // The icon starts empty; the followPalette callback below is what sets it.
        QToolButton* t = iconButton(h.panel, name, QIcon(), 40);
        followPalette(t, [t, shape](const QPalette& p) {
            t->setIcon(shapeIcon(shape, p.color(QPalette::ButtonText)));
        });
        return t;
    };
    h.panel = panel(parent, names::header);
    h.panel->setFixedHeight(51);
    auto* row = new QHBoxLayout(h.panel);
    row->setContentsMargins(6, 0, 10, 0);
    row->setSpacing(4);

    // headerButton reads h.panel through its reference capture, so it may only be called after the
    // panel is created above; called earlier, the buttons would get no parent.
    h.menuButton = headerButton(names::sideMenuButton, Shape::Menu);
    h.backButton = headerButton(names::backButton, Shape::Back);
    h.backButton->hide();
    h.caption = label(h.panel, names::headerCaption);
    // Plain text, so a caption that contains markup characters is shown as typed rather than
    // rendered.
    h.caption->setTextFormat(Qt::PlainText);
    h.contextMenuButton = headerButton(names::pageMenuButton, Shape::More);
    // Built without headerButton because its icon is a glyph rather than a Shape; it follows the
    // palette the same way.
    h.libraryUpdateButton = iconButton(h.panel, QStringLiteral("SpeedButton39"), QIcon(), 40);
    QToolButton* update = h.libraryUpdateButton;
    followPalette(update, [update](const QPalette& p) {
        update->setIcon(glyphIcon(QChar(0x21BB), p.color(QPalette::ButtonText)));
    });
    update->hide();

    h.searchArea = panel(h.panel, QStringLiteral("Panel36"));
    h.searchArea->setFixedSize(226, 34);
    auto* search = new QHBoxLayout(h.searchArea);
    search->setContentsMargins(10, 0, 2, 0);
    search->setSpacing(0);
    h.searchEdit = new QLineEdit(h.searchArea);
    h.searchEdit->setObjectName(names::searchEdit);
    h.searchEdit->setFrame(false);
    h.searchButton = iconButton(h.searchArea, names::searchButton, QIcon(), 30);
    QToolButton* find = h.searchButton;
    followPalette(find, [find](const QPalette& p) {
        find->setIcon(shapeIcon(Shape::Search, p.color(QPalette::ButtonText)));
    });
    search->addWidget(h.searchEdit);
    search->addWidget(h.searchButton);

    row->addWidget(h.menuButton);
    row->addWidget(h.backButton);
    row->addSpacing(6);
    // Stretch factor 1: the caption takes all spare width, while buttons and the search area keep
    // their fixed sizes.
    row->addWidget(h.caption, 1);
    row->addWidget(h.libraryUpdateButton);
    row->addWidget(h.contextMenuButton);
    row->addSpacing(6);
    row->addWidget(h.searchArea);
    return h;
}

} // namespace korvex
