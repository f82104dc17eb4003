// The catalogue's categories on the radio side panel (page "mpx" of `NotebookRADIO`), filled
// from the catalogue's index; a click opens the category in the station view.
#pragma once
#include <QObject>

class QTreeWidget;

namespace korvex {

struct RadioContext;

class CataloguePage : public QObject {
    Q_OBJECT
public:
    CataloguePage(RadioContext& radio, QObject* parent);

    // Empties the categories until the catalogue's index comes again.
    void clear();

Q_SIGNALS:
    void categoryClicked(int row);

private:
    void showCategories();

    RadioContext& radio_;
    QTreeWidget* categories_ = nullptr; // `ListViewmpxradio`
};

} // namespace korvex
