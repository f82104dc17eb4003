// The parts of the main window the radio pages live in, handed in by the window that built
// them, and the hooks through which the pages move the rest of the window. A part left null
// is one this window does not have; the pages then go without it.
#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QAbstractButton;
class QStackedWidget;
class QWidget;

namespace korvex {

struct RadioFrame {
    QStackedWidget* main = nullptr;       // `NotebookMAIN`
    QStackedWidget* library = nullptr;    // `NotebookLIB`
    QStackedWidget* side = nullptr;       // `NotebookmainMEnu`
    QStackedWidget* settings = nullptr;   // `NotebookPAR`
    QStackedWidget* catalogView = nullptr; // `NotebookRADIOCatalog`, page "radio": the station view
    QStackedWidget* radioSide = nullptr;  // `NotebookRADIO`, on side page "radioop"
    QWidget* header = nullptr;            // `Panel1`
    QWidget* playerBar = nullptr;         // `Panel4`
    QAbstractButton* sideHeader = nullptr; // `SpeedButton75`
    QAbstractButton* entry = nullptr;     // `s8`, the main menu's radio entry

    std::function<void(const QString&)> setCaption; // the header's title
};

struct RadioHooks {
    std::function<void()> openSidePanel;
    std::function<void()> closeSidePanel;
    // The side notebook's 200 ms slide-in from the left.
    std::function<void()> slideIn;
    // The side header button: shown (33 high) with this caption.
    std::function<void(const QString&)> setSideHeader;
    std::function<void(int)> setPanel108Height;
    // The library's navigation state back to its start (no way back, hub flag off).
    std::function<void()> resetNavigation;
    // Opens a radio directory's home page in the hub's browser, the caption going to the
    // header. Unset: the system's browser opens it.
    std::function<void(const QUrl&, const QString& caption)> openDirectory;
    // Asks a yes/no question; unset: a question box.
    std::function<bool(const QString&)> confirm;
    // Tells the user something went wrong (a list that could not be written); unset: a box.
    std::function<void(const QString&)> warn;
};

} // namespace korvex
