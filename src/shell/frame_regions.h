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

struct HeaderRegion {
    QFrame* Panel1 = nullptr;          // 51 px; its caption is the current section's title
    QLabel* caption = nullptr;
    QToolButton* SpeedButton74 = nullptr; // side-panel menu
    QToolButton* SpeedButton63 = nullptr; // back, hidden unless a way back exists
    QToolButton* SpeedButton6 = nullptr;  // context menu
    QFrame* Panel36 = nullptr;            // search area, 226 px
    QLineEdit* Edit13 = nullptr;
    QToolButton* SpeedButton24 = nullptr;
    QToolButton* SpeedButton39 = nullptr; // library update, shown while the folders changed
};
HeaderRegion buildHeader(QWidget* parent);

struct PlayerBarRegion {
    QFrame* Panel4 = nullptr;   // 56 px
    QFrame* Panel35 = nullptr;  // play controls, 161 px
    QToolButton* SpeedButton7 = nullptr;  // previous
    QToolButton* SpeedButton8 = nullptr;  // play
    QToolButton* SpeedButton9 = nullptr;  // pause (shown while playing)
    QToolButton* SpeedButton10 = nullptr; // next
    QToolButton* SpeedButton11 = nullptr; // stop
    QFrame* Panel394 = nullptr;  // info area
    QLabel* ImageEnView3 = nullptr; // cover
    QFrame* Panel151 = nullptr;  // title and volume
    QFrame* Panel39 = nullptr;   // spectrum strip
};
PlayerBarRegion buildPlayerBar(QWidget* parent);

struct SidePanelRegion {
    QFrame* SplitView1 = nullptr; // 232 px, slides in over the content
    QFrame* Panel108 = nullptr;   // 120 px with the cover, or 51
    QLabel* Panel108Title = nullptr;      // the brand, shown on the high header only
    QToolButton* SpeedButton73 = nullptr; // closes the panel
    QToolButton* SpeedButton76 = nullptr; // now-playing list
    QToolButton* SpeedButton75 = nullptr; // side header, 33 px when shown, 0 when hidden
    Notebook* NotebookmainMEnu = nullptr;
    Notebook* NotebookPAR = nullptr;      // the settings pages, on side page "op"
    QToolButton* SpeedButton47 = nullptr; // update, shown once the window is up
    // Every entry of the side panel's menus (main, music, settings) by its control name.
    QHash<QString, QToolButton*> entries;
};
SidePanelRegion buildSidePanel(QWidget* parent);

struct ContentRegion {
    QWidget* area = nullptr;
    Notebook* NotebookMAIN = nullptr;
    Notebook* NotebookLIB = nullptr;
    QFrame* Panel75 = nullptr;   // notice panel
    QLabel* Label88 = nullptr;
    QPushButton* Button37 = nullptr;
    QLabel* Label197 = nullptr;  // the empty-library prompt's action
    QLabel* Image82 = nullptr;   // the empty-library prompt's picture
};
ContentRegion buildContent(QWidget* parent);

} // namespace korvex
