#include "shell/base_look.h"

#include "ui/looks/look_sheet.h"

#include <QApplication>
#include <QStyleFactory>

namespace korvex {

void applyBaseLook(const QString& selector) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const LookKind kind = lookKindFromLine(selector);
    if (kind == LookKind::System)
        return; // the plain system look
    // The look's own colours until the window's looks have read "fon.ini".
    const LookColours colours = defaultColours(kind);
    app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app->setPalette(lookPalette(kind));
    app->setStyleSheet(lookStyleSheet(colours, ListOptions{}, colours.accent));
}

} // namespace korvex
