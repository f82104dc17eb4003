/*
 * Looks up, shows and names pages of the frame's notebooks. Each function finds the QStackedWidget
 * under `root` by object name and matches pages by their "notebookPage" property, so none of them
 * needs the shell's own types.
 */
#include "library/pages/named_page.h"

#include <QStackedWidget>
#include <QVariant>

namespace korvex {
namespace {
// The property the frame's notebooks give each page.
const char* const kPageName = "notebookPage";
} // namespace

QWidget* namedPage(QWidget* root, const QString& notebook, const QString& page) {
    auto* nb = root ? root->findChild<QStackedWidget*>(notebook) : nullptr;
    if (!nb)
        return nullptr;
    // A linear scan in stack order; if two pages carry the same name, the first one wins.
    for (int i = 0; i < nb->count(); ++i)
        if (nb->widget(i)->property(kPageName).toString() == page)
            return nb->widget(i);
    return nullptr;
}

bool showNamedPage(QWidget* root, const QString& notebook, const QString& page) {
    QWidget* w = namedPage(root, notebook, page);
    if (!w)
        return false;
    // `root` cannot be null here, since namedPage returned a page.
    root->findChild<QStackedWidget*>(notebook)->setCurrentWidget(w);
    return true;
}

QString shownPageName(QWidget* root, const QString& notebook) {
    auto* nb = root ? root->findChild<QStackedWidget*>(notebook) : nullptr;
    const QWidget* w = nb ? nb->currentWidget() : nullptr;
    return w ? w->property(kPageName).toString() : QString();
}

} // namespace korvex
