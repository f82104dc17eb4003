#include "shell/notebook.h"

#include <QVariant>

namespace korvex {
namespace {
const char* const kPageName = "notebookPage";
}

Notebook::Notebook(const QString& name, QWidget* parent) : QStackedWidget(parent) {
    setObjectName(name);
    connect(this, &QStackedWidget::currentChanged, this,
            [this](int) { Q_EMIT pageChanged(activePage()); });
}

QWidget* Notebook::addPage(const QString& name, QWidget* page) {
    if (!page)
        page = new QWidget;
    page->setProperty(kPageName, name);
    if (page->objectName().isEmpty())
        page->setObjectName(objectName() + QLatin1Char('.') + name);
    addWidget(page);
    return page;
}

QWidget* Notebook::page(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->property(kPageName).toString() == name)
            return widget(i);
    return nullptr;
}

QStringList Notebook::pageNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names.append(widget(i)->property(kPageName).toString());
    return names;
}

QString Notebook::activePage() const {
    const QWidget* w = currentWidget();
    return w ? w->property(kPageName).toString() : QString();
}

bool Notebook::setActivePage(const QString& name) {
    QWidget* w = page(name);
    if (!w)
        return false;
    setCurrentWidget(w);
    return true;
}

bool switchPage(QWidget* root, const QString& notebook, const QString& page) {
    auto* nb = root ? root->findChild<Notebook*>(notebook) : nullptr;
    return nb && nb->setActivePage(page);
}

} // namespace korvex
