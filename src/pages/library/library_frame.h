// The parts of the main window that the library pages work in, handed in by the window that
// built them: the notebooks the pages live on, the header, the notice panel and the menu
// buttons that lead to the pages. A part left null is one this window does not have; the
// pages then go without it.
#pragma once
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace korvex {

struct LibraryFrame {
    QStackedWidget* main = nullptr;     // `NotebookMAIN`
    QStackedWidget* library = nullptr;  // `NotebookLIB`
    QStackedWidget* side = nullptr;     // `NotebookmainMEnu`
    QStackedWidget* settings = nullptr; // `NotebookPAR`

    // The back button `SpeedButton63` when the pages run it themselves (a frame without the
    // window's navigation); left null, the pages offer the way back through the Navigator.
    QAbstractButton* back = nullptr;
    QLineEdit* search = nullptr;             // `Edit13`
    QAbstractButton* searchButton = nullptr; // `SpeedButton24`

    // The notice panel (`Panel75`, its text `Label88` and button `Button37`) and the
    // empty-library prompt's action `Label197`.
    QWidget* notice = nullptr;
    QLabel* noticeText = nullptr;
    QAbstractButton* noticeButton = nullptr;
    QLabel* emptyPrompt = nullptr;

    // The side page "music": artists `d1`, albums `d2`, genres `v1`, all songs `d4`.
    QAbstractButton* artists = nullptr;
    QAbstractButton* albums = nullptr;
    QAbstractButton* genres = nullptr;
    QAbstractButton* allSongs = nullptr;
    // The video grid's buttons: `c2` in the main menu, `SpeedButton72` on the side page "music".
    QAbstractButton* videos = nullptr;
    QAbstractButton* musicVideos = nullptr;
};

} // namespace korvex
