// The list pages of the radio side panel (`NotebookRADIO`): "list" (the list of lists, its
// menu and the reload button), "op" (new list and import), "st" (add a station to the shown
// list), "ad" (copy the selected station to another list) and "edit" (rename the selected
// list), with the way back to the radio menu above them all.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;

namespace korvex {

struct RadioContext;

class RadioListPages : public QObject {
    Q_OBJECT
public:
    RadioListPages(RadioContext& radio, QObject* parent);

    // Texts the load-time table does not give.
    void applyLook();
    // The list of lists and the copy target picker after the lists changed.
    void showListNames(const QStringList& names, const QString& selected);
    // The way back to the radio menu is captioned with the section it leaves for.
    void setBackCaption(const QString& text);

    void openAddStation();
    void openCopyStation(int row);

Q_SIGNALS:
    void listClicked(const QString& name);
    // A list was made, imported, renamed or deleted (or the reload button pressed): the
    // owner reads the lists again.
    void listsEdited();

private:
    void buildListPage();
    void buildNewListPage();
    void buildAddStationPage();
    void buildCopyStationPage();
    void buildRenamePage();
    void connectPages();

    void backToList();
    void newList();
    void importList();
    void renameList();
    void deleteList();
    void addStation();
    void copyStation();
    void cancelCopy();
    void openSidePage(const QString& page);

    RadioContext& radio_;
    QToolButton* radioMenuButton_ = nullptr; // `SpeedButton86`, back to the radio menu
    // "list"
    QToolButton* listsMenuButton_ = nullptr; // `SpeedButton64`
    QListWidget* listNames_ = nullptr;       // `listspisokradio`
    QPushButton* reloadButton_ = nullptr;    // `Button48`
    QMenu* listsMenu_ = nullptr;             // `MenuRadiolist`
    QAction* newListAction_ = nullptr;       // `button6`
    QAction* renameListAction_ = nullptr;    // `R1`
    QAction* deleteListAction_ = nullptr;    // `button5`
    // "op"
    QToolButton* newListBack_ = nullptr;      // `SpeedButton18`
    QLineEdit* newListName_ = nullptr;        // `Edit4`
    QPushButton* createListButton_ = nullptr; // `Button15`
    QPushButton* importListButton_ = nullptr; // `Button17`
    // "st"
    QToolButton* addStationBack_ = nullptr;   // `SpeedButton22`
    QLineEdit* stationName_ = nullptr;        // `Edit5`
    QLineEdit* stationAddress_ = nullptr;     // `Edit6`
    QPushButton* addStationButton_ = nullptr; // `Button16`
    // "ad"
    QToolButton* copyStationBack_ = nullptr;  // `SpeedButton51`
    QComboBox* copyTarget_ = nullptr;         // `ComboBox1`
    QPushButton* copyButton_ = nullptr;       // `Button18`
    QPushButton* cancelCopyButton_ = nullptr; // `Button19`
    // "edit"
    QToolButton* renameBack_ = nullptr;     // `SpeedButton62`
    QLineEdit* newName_ = nullptr;          // `Edit20`
    QPushButton* saveNameButton_ = nullptr; // `Button36`
};

} // namespace korvex
