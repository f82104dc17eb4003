// A notebook: named pages stacked in one place, exactly one of them shown. Pages are chosen
// by name; a name the notebook lacks leaves it as it is.
#pragma once
#include <QStackedWidget>
#include <QStringList>

namespace korvex {

class Notebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit Notebook(const QString& name, QWidget* parent = nullptr);

    // Adds a page under `name`; with no widget an empty page is made. Returns the page.
    QWidget* addPage(const QString& name, QWidget* page = nullptr);
    QWidget* page(const QString& name) const;
    QStringList pageNames() const;
    QString activePage() const;
    // False (and nothing changes) when the notebook has no such page.
    bool setActivePage(const QString& name);

Q_SIGNALS:
    void pageChanged(const QString& name);
};

// The one page-switch helper for every notebook under `root`, found by its control name.
bool switchPage(QWidget* root, const QString& notebook, const QString& page);

} // namespace korvex
