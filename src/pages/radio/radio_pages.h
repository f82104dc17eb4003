// The radio pages of the main window, owned and wired here: the station view with its menu
// and record button, the radio menu of the side panel, the list pages of the radio side panel,
// the catalogue's categories, the page that takes a station from a directory, and the
// recording settings. Built into the frame's named pages and wired to the station lists, the
// catalogue, the player core and the record rules; UI thread only.
#pragma once
#include "pages/radio/radio_context.h"
#include "pages/radio/radio_frame.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QMenu;
class QTableView;
class QUrl;
class QWidget;

namespace korvex {

class CataloguePage;
class DirectoryTakePage;
class Navigator;
class ProgramSettings;
class RadioCatalogue;
class RadioListPages;
class RadioMenuPage;
class RecordSettingsPage;
class StationLists;
class StationModel;
class StationViewPage;
struct RadioStation;

class RadioPages : public QObject {
    Q_OBJECT
public:
    RadioPages(QWidget* window, RadioFrame frame, RadioHooks hooks, Navigator& navigator,
               ProgramSettings& settings, RadioPlayer player, StationLists* stations = nullptr,
               RadioCatalogue* catalogue = nullptr);
    ~RadioPages() override;

    StationLists& stations() const { return radio_->stations; }
    RadioCatalogue& catalogue() const { return radio_->catalogue; }
    QTableView* stationView() const;
    QMenu* stationMenu() const;

    // The operations, as their controls start them.
    void loadLists();                   // `Button48`, window start, after each list change
    void openList(const QString& name); // a click in the list of lists `listspisokradio`
    void showCatalogue();               // `SpeedButton5`
    void openCategory(int row);         // a click in the categories `ListViewmpxradio`
    void playStation(int row);          // a double click in the station view
    void myRadio();                     // `N310`
    void radioMenu();                   // `s8`, the main menu's radio entry
    void openDirectory(bool shoutcast); // `N50` / `s14`
    // A directory page's playlist link: the station it names is offered on page "addradio".
    void takeFromDirectory(const QUrl& link);
    void showTakenStation(const RadioStation& station);

    // Find-next on the station view: focus, select and show the row.
    void selectRow(int row);
    int selectedRow() const;
    QStringList stationNames() const;

Q_SIGNALS:
    // The station view's rows changed (a list or category shown).
    void stationsShown();

private:
    void wirePages();
    void connectRecording();
    void refillListWidgets();
    void showSection(const QString& caption);
    QString myRadioCaption() const;
    void setBackCaption(const QString& text);

    void showRecordState(const QString& state);
    void recordByTitle();
    void recordByTime();
    QString playingStationName() const;

    std::unique_ptr<RadioContext> radio_;
    StationModel* model_;
    // Each page is null when the window lacks the notebook page it lives on.
    StationViewPage* stationView_ = nullptr;
    RadioMenuPage* menu_ = nullptr;
    RadioListPages* lists_ = nullptr;
    CataloguePage* categories_ = nullptr;
    DirectoryTakePage* take_ = nullptr;
    RecordSettingsPage* recordSettings_ = nullptr;
};

// Builds the radio pages into `frame` (its pages must exist) and loads the lists.
RadioPages* installRadioPages(QWidget* window, const RadioFrame& frame, RadioHooks hooks,
                              Navigator& navigator, ProgramSettings& settings, RadioPlayer player);

} // namespace korvex
