// The personalisation pages (`NotebookPERS`): "basic" (look, accent, header text, title bar),
// "lib" (list colours, font size, stripes, column headers) and "ext" (title bar and tips
// options), with their tab strip. Every control edits the window's `Looks`; nothing here
// holds a colour of its own. UI thread.
#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace korvex {

class Looks;
class ProgramSettings;

class LookPages : public QObject {
    Q_OBJECT
public:
    LookPages(QStackedWidget* personal, ProgramSettings& settings, Looks& looks, QObject* parent = nullptr);

    // The system colour dialog; tests answer in its place. An invalid colour: cancelled.
    std::function<QColor(const QColor& initial)> pickColour;

    // Shows the values of the looks on the controls (start-up, after a reload).
    void showValues();
    // Selects a tab: "basic", "lib" or "ext".
    void selectTab(const QString& page);

    // basic
    QComboBox* lookChoice = nullptr;               // `ComboBox2`: dark or white
    QCheckBox* followDesktopAccentCheck = nullptr; // `CheckBox6`
    QCheckBox* accentPlayerBarCheck = nullptr;     // `CheckBox7`: accent on the player bar
    QPushButton* accentButton = nullptr;           // `Button45`: accent from the colour dialog
    QListWidget* accentSwatches = nullptr;         // `ImageEnMView4`
    QFrame* accentPreview = nullptr;               // `Panel118`
    QPushButton* headerTextButton = nullptr;       // `Button46`: header text colour
    QCheckBox* customTitleBarCheck = nullptr;      // `CheckBox8`: custom title bar colour
    QToolButton* titleBarSwatch = nullptr;         // `Shape2`: title bar colour
    // lib
    QToolButton* listBackgroundSwatch = nullptr; // `Shape3`
    QToolButton* listTextSwatch = nullptr;       // `Shape4`
    QToolButton* oddRowSwatch = nullptr;         // `Shape5`
    QToolButton* evenRowSwatch = nullptr;        // `Shape6`
    QComboBox* listFontSizeChoice = nullptr;     // `ComboBox5`
    QCheckBox* stripesCheck = nullptr;           // `CheckBox13`
    QCheckBox* columnHeadersCheck = nullptr;     // `CheckBox14`
    QListWidget* listColourSwatches = nullptr;   // `ImageEnMView7`: swatches of the chooser
    QFrame* listColourChooser = nullptr;         // `Panel142`
    // ext
    QCheckBox* systemTitleBarCheck = nullptr; // `CheckBox16`, setting 36: the system's title bar
    QCheckBox* keptOptionCheck = nullptr;     // `CheckBox17`, setting 41: kept and restored only
    // tabs
    QToolButton* lookTab = nullptr; // `SpeedButton33`: "basic"
    QToolButton* listTab = nullptr; // `SpeedButton34`: "lib"
    QToolButton* moreTab = nullptr; // `SpeedButton35`: "ext"

    // The swatch pictures of "zunosys/fon/color/", in the order both swatch views show.
    const QStringList& swatchFiles() const { return swatchFiles_; }

private:
    void buildBasic(QWidget* page);
    void buildLib(QWidget* page);
    void buildExt(QWidget* page);
    void loadSwatches();
    void openChooser(int target);
    void chooseListColour(const QColor& colour);
    void drawSwatches();

    ProgramSettings& settings_;
    Looks& looks_;
    QStackedWidget* notebook_ = nullptr;
    QStringList swatchFiles_;
    int chooserTarget_ = 0;  // `Label155`: 1 background, 2 text, 3 even rows, 4 odd rows
    QLabel* lookHint_ = nullptr;
};

// The colour of a swatch picture: its pixel at (1, 1); invalid when it cannot be read.
QColor swatchColour(const QString& file);

} // namespace korvex
