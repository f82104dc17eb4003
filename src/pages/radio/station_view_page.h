// The station view (page "radio" of `NotebookRADIOCatalog`): the catalogue's heading, the
// record button above the rows, the rows of an own list or a catalogue category, and the
// station menu the context-menu button pops over them.
#pragma once
#include <QObject>

class QAbstractItemModel;
class QAction;
class QFrame;
class QMenu;
class QTableView;
class QToolButton;
class QWidget;

namespace korvex {

struct RadioContext;

class StationViewPage : public QObject {
    Q_OBJECT
public:
    StationViewPage(RadioContext& radio, QAbstractItemModel* model, QWidget* page, QObject* parent);

    QTableView* view() const { return stationView_; }
    QMenu* menu() const { return stationMenu_; }

    // The list options of the settings: font size (when one is set) and striped rows.
    void applyListOptions();
    // The list font size of the settings (setting 30), when one is set.
    void applyFontSize();
    // Rows of an own list can be added to and deleted in place; a catalogue category's can
    // only be copied. The catalogue's heading stands above a category only.
    void showOwnList();
    void showCatalogueCategory();
    void hideCatalogueHeading();
    void showRecordState(bool recording);

    int selectedRow() const;
    // Find-next: focus, select and show the row; a row out of range clears the selection.
    void selectRow(int row);
    // The station menu's delete entry: the selected row of an own list.
    void deleteSelectedStation();

Q_SIGNALS:
    void playRequested(int row); // a double click on a row
    void addRequested();         // `s9`
    void copyRequested(int row); // `s10`
    void recordRequested();      // `SpeedButton31`

private:
    RadioContext& radio_;
    QFrame* catalogueHeading_ = nullptr;         // `Panel120`
    QToolButton* recordStationButton_ = nullptr; // `SpeedButton31`
    QTableView* stationView_ = nullptr;          // `listshowradio`
    QMenu* stationMenu_ = nullptr;               // `menuradio`
    QAction* addStationAction_ = nullptr;        // `s9`
    QAction* addSeparator_ = nullptr;
    QAction* copyStationAction_ = nullptr;   // `s10`
    QAction* deleteStationAction_ = nullptr; // `N16`
};

} // namespace korvex
