// The parts of the main window the player works in, handed in by the window that built them:
// the player bar's controls, the notebooks its pages live on, the side panel and the menu
// entries that lead to its pages. A part left null is one this window does not have; the
// player then goes without it.
#pragma once

class QAbstractButton;
class QLabel;
class QMainWindow;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace korvex {

struct PlayerFrame {
    QMainWindow* window = nullptr;  // caption, drops, size

    // The player bar (`Panel4`) with its transport buttons, cover, info area and spectrum.
    QWidget* bar = nullptr;
    QToolButton* previous = nullptr;  // `SpeedButton7`
    QToolButton* play = nullptr;      // `SpeedButton8`
    QToolButton* pause = nullptr;     // `SpeedButton9`
    QToolButton* next = nullptr;      // `SpeedButton10`
    QToolButton* stop = nullptr;      // `SpeedButton11`
    QLabel* cover = nullptr;          // `ImageEnView3`
    QWidget* info = nullptr;          // `Panel394`
    QWidget* titleRow = nullptr;      // `Panel151`
    QWidget* spectrum = nullptr;      // `Panel39`

    QStackedWidget* main = nullptr;      // `NotebookMAIN`
    QStackedWidget* side = nullptr;      // `NotebookmainMEnu`
    QStackedWidget* settings = nullptr;  // `NotebookPAR`
    QStackedWidget* equalizer = nullptr; // `NotebookEQ`
    QWidget* sidePanel = nullptr;        // `SplitView1`, slides in over the content

    QAbstractButton* sideQueueEntry = nullptr;    // side panel `SpeedButton76`
    QAbstractButton* playbackSettings = nullptr;  // settings menu `SpeedButton2`
    QAbstractButton* equalizerSettings = nullptr; // settings menu `SpeedButton12`
};

} // namespace korvex
