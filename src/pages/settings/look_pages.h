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
    QComboBox* ComboBox2 = nullptr;      // look
    QCheckBox* CheckBox6 = nullptr;      // follow the desktop's accent
    QCheckBox* CheckBox7 = nullptr;      // accent on the player bar
    QPushButton* Button45 = nullptr;     // accent from the colour dialog
    QListWidget* ImageEnMView4 = nullptr; // accent swatches
    QFrame* Panel118 = nullptr;          // accent preview
    QPushButton* Button46 = nullptr;     // header text colour
    QCheckBox* CheckBox8 = nullptr;      // custom title bar colour
    QToolButton* Shape2 = nullptr;       // title bar colour
    // lib
    QToolButton* Shape3 = nullptr;       // list background
    QToolButton* Shape4 = nullptr;       // list text
    QToolButton* Shape5 = nullptr;       // odd rows
    QToolButton* Shape6 = nullptr;       // even rows
    QComboBox* ComboBox5 = nullptr;      // list font size
    QCheckBox* CheckBox13 = nullptr;     // stripes
    QCheckBox* CheckBox14 = nullptr;     // column headers
    QListWidget* ImageEnMView7 = nullptr; // swatches of the list colour chooser
    QFrame* Panel142 = nullptr;          // the list colour chooser
    // ext
    QCheckBox* CheckBox16 = nullptr;     // setting 36: the system's title bar
    QCheckBox* CheckBox17 = nullptr;     // setting 41, kept
    // tabs
    QToolButton* SpeedButton33 = nullptr;
    QToolButton* SpeedButton34 = nullptr;
    QToolButton* SpeedButton35 = nullptr;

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
