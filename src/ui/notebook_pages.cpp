/*
 * Finds and switches a QStackedWidget's pages by the name held in kNotebookPageProperty rather
 * than by index. The overloads taking a root first look up the notebook by object name among
 * root's descendants, then hand over to the notebook overloads. So a null root or a missing
 * notebook gives null, false or an empty name.
 */
#include "ui/notebook_pages.h"

#include <QStackedWidget>
#include <QVariant>

namespace korvex {
QStackedWidget* findNotebook(QWidget* root, const QString& name) {
    // findChild searches the whole tree under root and returns the first match.
    return root ? root->findChild<QStackedWidget*>(name) : nullptr;
}

QWidget* notebookPage(const QStackedWidget* nb, const QString& page) {
    if (!nb)
        return nullptr;
    // Pages are scanned in stack order, and the first page whose property equals the name wins.
    for (int i = 0; i < nb->count(); ++i)
        if (nb->widget(i)->property(kNotebookPageProperty).toString() == page)
            return nb->widget(i);
    return nullptr;
}

QWidget* notebookPage(QWidget* root, const QString& notebook, const QString& page) {
    return notebookPage(findNotebook(root, notebook), page);
}

bool selectNotebookPage(QStackedWidget* nb, const QString& page) {
    QWidget* w = notebookPage(nb, page);
    if (!w)
        return false;
    nb->setCurrentWidget(w);
    return true;
}

bool selectNotebookPage(QWidget* root, const QString& notebook, const QString& page) {
    return selectNotebookPage(findNotebook(root, notebook), page);
}

QString activeNotebookPage(const QStackedWidget* nb) {
    return nb && nb->currentWidget() ? nb->currentWidget()->property(kNotebookPageProperty).toString() : QString();
}

QString activeNotebookPage(QWidget* root, const QString& notebook) {
    return activeNotebookPage(findNotebook(root, notebook));
}

QWidget* addNotebookPage(QStackedWidget* nb, const QString& page, QWidget* widget) {
    // nb must not be null. A widget with no object name gets the notebook's name, a dot and the
    // page: notebook "nb", page "x" gives "nb.x"; an existing name is kept.
    widget->setProperty(kNotebookPageProperty, page);
    if (widget->objectName().isEmpty())
        widget->setObjectName(nb->objectName() + QLatin1Char('.') + page);
    nb->addWidget(widget);
    return widget;
}

} // namespace korvex
