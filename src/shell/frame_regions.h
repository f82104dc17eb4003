// The regions of the main window, each built by its own function: the header, the player
// bar, the side panel and the content notebooks with their named pages. The controls that
// the window and the page families wire are kept here as typed pointers.
#pragma once
#include "shell/notebook.h"

#include <QHash>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace korvex {

// Each member's object name follows it in a comment: the interface texts, the looks and the
// tests find the controls by those names.
struct HeaderRegion {
    QFrame* panel = nullptr;                  // `Panel1`, 51 px; its caption is the section's title
    QLabel* caption = nullptr;                // `Panel1Caption`
    QToolButton* menuButton = nullptr;        // `SpeedButton74`, the side-panel menu
    QToolButton* backButton = nullptr;        // `SpeedButton63`, hidden unless a way back exists
    QToolButton* contextMenuButton = nullptr; // `SpeedButton6`
    QFrame* searchArea = nullptr;             // `Panel36`, 226 px
    QLineEdit* searchEdit = nullptr;          // `Edit13`
    QToolButton* searchButton = nullptr;      // `SpeedButton24`
    QToolButton* libraryUpdateButton = nullptr; // `SpeedButton39`, shown while the folders changed
};
HeaderRegion buildHeader(QWidget* parent);

struct PlayerBarRegion {
    QFrame* panel = nullptr;               // `Panel4`, 56 px
    QFrame* controls = nullptr;            // `Panel35`, the play controls, 161 px
    QToolButton* previousButton = nullptr; // `SpeedButton7`
    QToolButton* playButton = nullptr;     // `SpeedButton8`
    QToolButton* pauseButton = nullptr;    // `SpeedButton9`, shown while playing
    QToolButton* nextButton = nullptr;     // `SpeedButton10`
    QToolButton* stopButton = nullptr;     // `SpeedButton11`
    QFrame* info = nullptr;                // `Panel394`
    QLabel* cover = nullptr;               // `ImageEnView3`
    QFrame* titleRow = nullptr;            // `Panel151`, title and volume
    QFrame* spectrum = nullptr;            // `Panel39`
};
PlayerBarRegion buildPlayerBar(QWidget* parent);

struct SidePanelRegion {
    QFrame* panel = nullptr;                     // `SplitView1`, 232 px, slides in over the content
    QFrame* header = nullptr;                    // `Panel108`, 120 px with the brand, or 51
    QLabel* brand = nullptr;                     // `Panel108Title`, shown on the high header only
    QToolButton* closeButton = nullptr;          // `SpeedButton73`
    QToolButton* nowPlayingListButton = nullptr; // `SpeedButton76`
    QToolButton* headerButton = nullptr;         // `SpeedButton75`, 33 px when shown, 0 when hidden
    Notebook* menus = nullptr;                   // `NotebookmainMEnu`, the side pages
    Notebook* settings = nullptr;       // `NotebookPAR`, the settings pages, on side page "op"
    QToolButton* updateEntry = nullptr; // `SpeedButton47`, shown once the window is up
    QLabel* newVersionLink = nullptr;   // `Label147`, shown once a check found a new version
    // Every entry of the side panel's menus (main, music, settings) by its object name.
    QHash<QString, QToolButton*> entries;
};
SidePanelRegion buildSidePanel(QWidget* parent);

struct ContentRegion {
    QWidget* area = nullptr;
    Notebook* main = nullptr;            // `NotebookMAIN`
    Notebook* library = nullptr;         // `NotebookLIB`
    QFrame* notice = nullptr;            // `Panel75`
    QLabel* noticeText = nullptr;        // `Label88`
    QPushButton* noticeButton = nullptr; // `Button37`
    QLabel* emptyPrompt = nullptr;       // `Label197`, the empty-library prompt's action
    QLabel* emptyPicture = nullptr;      // `Image82`, the empty-library prompt's picture
};
ContentRegion buildContent(QWidget* parent);

} // namespace korvex
