#include "shell/frame_regions.h"
#include "ui/looks/palette_follow.h"
#include "shell/widget_kit.h"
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
        QToolButton* t = iconButton(h.Panel1, name, QIcon(), 40);
        followPalette(t, [t, shape](const QPalette& p) { t->setIcon(shapeIcon(shape, p.color(QPalette::ButtonText))); });
        return t;
    };
    h.Panel1 = panel(parent, names::header);
    h.Panel1->setFixedHeight(51);
    auto* row = new QHBoxLayout(h.Panel1);
    row->setContentsMargins(6, 0, 10, 0);
    row->setSpacing(4);

    h.SpeedButton74 = headerButton(names::sideMenuButton, Shape::Menu);
    h.SpeedButton63 = headerButton(names::backButton, Shape::Back);
    h.SpeedButton63->hide();
    h.caption = label(h.Panel1, names::headerCaption);
    h.caption->setTextFormat(Qt::PlainText);
    h.SpeedButton6 = headerButton(names::pageMenuButton, Shape::More);
    h.SpeedButton39 = iconButton(h.Panel1, QStringLiteral("SpeedButton39"), QIcon(), 40);
    QToolButton* update = h.SpeedButton39;
    followPalette(update, [update](const QPalette& p) { update->setIcon(glyphIcon(QChar(0x21BB), p.color(QPalette::ButtonText))); });
    update->hide();

    h.Panel36 = panel(h.Panel1, QStringLiteral("Panel36"));
    h.Panel36->setFixedSize(226, 34);
    auto* search = new QHBoxLayout(h.Panel36);
    search->setContentsMargins(10, 0, 2, 0);
    search->setSpacing(0);
    h.Edit13 = new QLineEdit(h.Panel36);
    h.Edit13->setObjectName(names::searchEdit);
    h.Edit13->setFrame(false);
    h.SpeedButton24 = iconButton(h.Panel36, names::searchButton, QIcon(), 30);
    QToolButton* find = h.SpeedButton24;
    followPalette(find, [find](const QPalette& p) { find->setIcon(shapeIcon(Shape::Search, p.color(QPalette::ButtonText))); });
    search->addWidget(h.Edit13);
    search->addWidget(h.SpeedButton24);

    row->addWidget(h.SpeedButton74);
    row->addWidget(h.SpeedButton63);
    row->addSpacing(6);
    row->addWidget(h.caption, 1);
    row->addWidget(h.SpeedButton39);
    row->addWidget(h.SpeedButton6);
    row->addSpacing(6);
    row->addWidget(h.Panel36);
    return h;
}

} // namespace korvex
