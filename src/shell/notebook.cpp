/*
 * A named-page stack: each page carries its name in the property `kNotebookPageProperty`, which
 * the `ui/notebook_pages` helpers set and read. `addPage`, `page` and `setActivePage` go through
 * those helpers, and `pageChanged` reports the active page's name in place of the stack index.
 * `switchPage` finds a notebook by object name and selects one of its pages.
 */
#include "shell/notebook.h"

#include "ui/notebook_pages.h"

#include <QVariant>

namespace korvex {

Notebook::Notebook(const QString& name, QWidget* parent) : QStackedWidget(parent) {
    setObjectName(name);
    // The index is dropped; listeners get the page's name, read after the switch.
    connect(this, &QStackedWidget::currentChanged, this,
            [this](int) { Q_EMIT pageChanged(activePage()); });
}

QWidget* Notebook::addPage(const QString& name, QWidget* page) {
    // A null `page` becomes a fresh empty widget, so every entry has a widget to name.
    return addNotebookPage(this, name, page ? page : new QWidget);
}

QWidget* Notebook::page(const QString& name) const {
    return notebookPage(this, name);
}

QStringList Notebook::pageNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names.append(widget(i)->property(kNotebookPageProperty).toString());
    return names;
}

QString Notebook::activePage() const {
    const QWidget* w = currentWidget();
    return w ? w->property(kNotebookPageProperty).toString() : QString();
}

bool Notebook::setActivePage(const QString& name) {
    QWidget* w = page(name);
    if (!w)
        return false;
    setCurrentWidget(w);
    return true;
}

bool switchPage(QWidget* root, const QString& notebook, const QString& page) {
    // `findChild` searches all descendants by object name. A null root, an unknown notebook or an
    // unknown page all give false.
    auto* nb = root ? root->findChild<Notebook*>(notebook) : nullptr;
    return nb && nb->setActivePage(page);
}

} // namespace korvex
