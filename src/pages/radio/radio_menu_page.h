// The radio menu of the side panel (side page "radio"): my radio, the catalogue, the two
// directories, and the record button that names the file after the playing title, with the
// hint shown when the station sends no title.
#pragma once
#include <QObject>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace korvex {

class RadioMenuPage : public QObject {
    Q_OBJECT
public:
    RadioMenuPage(QWidget* page, QObject* parent);

    // Texts the load-time table does not give, and the entries' pictures.
    void applyLook();
    void showRecordState(bool recording);
    void showNoTitleHint(bool shown);

    QString myRadioCaption() const;
    QString catalogueCaption() const;
    QString directoryCaption(bool shoutcast) const;

Q_SIGNALS:
    void myRadioClicked();
    void catalogueClicked();
    void directoryClicked(bool shoutcast);
    void recordClicked();

private:
    QToolButton* myRadioButton_ = nullptr;       // `N310`
    QToolButton* catalogueButton_ = nullptr;     // `SpeedButton5`
    QToolButton* shoutcastButton_ = nullptr;     // `N50`
    QToolButton* internetRadioButton_ = nullptr; // `s14`
    QToolButton* recordTitleButton_ = nullptr;   // `SpeedButton29`
    QLabel* noTitleHint_ = nullptr;              // `Label198`
};

} // namespace korvex
