// The radio pages of the main window: the station view with its menu and record button, the
// radio menu of the side panel, the list pages of the radio side panel (lists, new list and
// import, add, copy, rename, catalogue categories), the page that takes a station from a
// directory, and the recording settings. Built into the frame's named pages and wired to the
// station lists, the catalogue, the player core and the record rules; UI thread only.
#pragma once
#include "pages/radio/radio_frame.h"
#include "playback/record_rules.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace korvex {

class DirectoryStationTake;
class NowPlayingList;
class PlayerCore;
class ProgramSettings;
class RadioCatalogue;
class RecordRules;
class StationLists;
class StationModel;
class Recorder;
struct RadioStation;

struct RadioPlayer {
    PlayerCore* core = nullptr;
    NowPlayingList* nowPlaying = nullptr;
    RecordRules* record = nullptr;
    Recorder* recorder = nullptr;
};

class RadioPages : public QObject {
    Q_OBJECT
public:
    RadioPages(QWidget* window, RadioFrame frame, RadioHooks hooks, ProgramSettings& settings,
               RadioPlayer player, StationLists* stations = nullptr, RadioCatalogue* catalogue = nullptr);
    ~RadioPages() override;

    StationLists& stations() const { return *stations_; }
    RadioCatalogue& catalogue() const { return *catalogue_; }
    QTableView* stationView() const { return view_; }
    QMenu* stationMenu() const { return menuradio_; }

    // The operations, as their controls start them.
    void loadLists();                  // Button48, window start, after each list change
    void openList(const QString& name); // a click in listspisokradio
    void showCatalogue();              // SpeedButton5
    void openCategory(int row);        // a click in ListViewmpxradio
    void playStation(int row);         // a double click in listshowradio
    void myRadio();                    // N310
    void radioMenu();                  // s8
    void openDirectory(bool shoutcast); // N50 / s14
    // A directory page's playlist link: the station it names is offered on page "addradio".
    void takeFromDirectory(const QUrl& link);
    void showTakenStation(const RadioStation& station);

    // Find-next on the station view: focus, select and show the row.
    void selectRow(int row);
    int selectedRow() const;
    QStringList stationNames() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The station view's rows changed (a list or category shown).
    void stationsShown();

private:
    void buildStationView(QWidget* page);
    void buildRadioMenu(QWidget* page);
    void buildListPages();
    void buildAddRadioPage(QWidget* page);
    void buildRecordSettings(QWidget* page);
    void applyLook();
    void connectRecording();

    void refillListWidgets();
    void showRadioSidePage(const QString& page);
    void backToList();
    void newList();
    void importList();
    void renameList();
    void deleteList();
    void openAddStation();
    void addStation();
    void deleteStation();
    void openCopyStation();
    void copyStation();
    void addTakenStation();
    void chooseFormat(int kind);
    void chooseRecordFolder();
    void showRecordState(RecordRules::State state);
    void recordByTitle();
    void recordByTime();
    QString playingStationName() const;
    bool report(const struct RadioResult& result);
    void warn(const QString& text) const;

    QWidget* window_;
    RadioFrame frame_;
    RadioHooks hooks_;
    ProgramSettings& settings_;
    RadioPlayer player_;
    StationLists* stations_;
    RadioCatalogue* catalogue_;
    DirectoryStationTake* take_;
    StationModel* model_;

    // The station view.
    QWidget* Panel120 = nullptr;   // catalogue heading
    QToolButton* SpeedButton31 = nullptr;
    QTableView* view_ = nullptr;   // listshowradio
    QMenu* menuradio_ = nullptr;
    QAction* s9 = nullptr;
    QAction* s9Separator = nullptr;
    QAction* s10 = nullptr;
    QAction* N16 = nullptr;
    // The radio menu.
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* N310 = nullptr;
    QToolButton* N50 = nullptr;
    QToolButton* s14 = nullptr;
    QToolButton* SpeedButton29 = nullptr;
    QLabel* Label198 = nullptr;
    // The radio side panel.
    QToolButton* SpeedButton86 = nullptr;
    QListWidget* listspisokradio = nullptr;
    QToolButton* SpeedButton64 = nullptr;
    QMenu* MenuRadiolist = nullptr;
    QPushButton* Button48 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit20 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTreeWidget* ListViewmpxradio = nullptr;
    // The page "addradio".
    QLineEdit* Edit23 = nullptr;
    QLabel* Label178 = nullptr;
    QLabel* Label179 = nullptr; // download progress and failures
    QComboBox* ComboBox3 = nullptr;
    QPushButton* Button60 = nullptr;
    QString takenAddress_;      // `Label157`
    // The recording settings.
    QLineEdit* Edit16 = nullptr;
    QLabel* Label50 = nullptr;
    QMenu* menuradiosavepar = nullptr;
    QAction* f8 = nullptr;
    QAction* f9 = nullptr;
    QCheckBox* CheckBox15 = nullptr;
    QLabel* CheckBox15Text = nullptr;
};

// Builds the radio pages into `frame` (its pages must exist) and loads the lists.
RadioPages* installRadioPages(QWidget* window, const RadioFrame& frame, RadioHooks hooks,
                              ProgramSettings& settings, RadioPlayer player);

} // namespace korvex
