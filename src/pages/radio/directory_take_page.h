// The side page "addradio": a station taken from a radio directory's playlist link, its name
// editable, its address shown, and the own list it goes into.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;
class QWidget;

namespace korvex {

class DirectoryStationTake;
struct RadioContext;
struct RadioStation;

class DirectoryTakePage : public QObject {
    Q_OBJECT
public:
    // `page` null: the window has no such page; links are still read, nothing is shown.
    DirectoryTakePage(RadioContext& radio, QWidget* page, QObject* parent);

    // Reads the playlist behind the link; the station it names is offered on the page.
    void take(const QUrl& link);
    void showTakenStation(const RadioStation& station);
    void showListNames(const QStringList& names);

Q_SIGNALS:
    // The taken station went into a list.
    void stationAdded();

private:
    void addTakenStation();

    RadioContext& radio_;
    DirectoryStationTake* take_;
    QLineEdit* stationName_ = nullptr; // `Edit23`
    QLabel* stationAddress_ = nullptr; // `Label178`
    QComboBox* targetList_ = nullptr;  // `ComboBox3`
    QPushButton* addButton_ = nullptr; // `Button60`
    QLabel* progress_ = nullptr;       // `Label179`: download progress and failures
    QString takenAddress_;             // `Label157`
};

} // namespace korvex
