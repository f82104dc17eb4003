// The parts of the main window the radio pages live in, handed in by the window that built
// them, the player they play and record through, and the hooks for what is not navigation.
// A part left null is one this window does not have; the pages then go without it.
#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QAbstractButton;
class QStackedWidget;
class QWidget;

namespace korvex {

class NowPlayingList;
class PlayerCore;
class Recorder;
class RecordRules;

struct RadioFrame {
    QStackedWidget* main = nullptr;        // `NotebookMAIN`
    QStackedWidget* library = nullptr;     // `NotebookLIB`
    QStackedWidget* side = nullptr;        // `NotebookmainMEnu`
    QStackedWidget* settings = nullptr;    // `NotebookPAR`
    QStackedWidget* catalogView = nullptr; // `NotebookRADIOCatalog`, page "radio": the station view
    QStackedWidget* radioSide = nullptr;   // `NotebookRADIO`, on side page "radioop"
    QWidget* header = nullptr;             // `Panel1`
    QWidget* playerBar = nullptr;          // `Panel4`
    QAbstractButton* entry = nullptr;      // `s8`, the main menu's radio entry
};

struct RadioPlayer {
    PlayerCore* core = nullptr;
    NowPlayingList* nowPlaying = nullptr;
    RecordRules* record = nullptr;
    Recorder* recorder = nullptr;
};

struct RadioHooks {
    // Opens a radio directory's home page in the hub's browser, the caption going to the
    // header. Unset: the system's browser opens it.
    std::function<void(const QUrl&, const QString& caption)> openDirectory;
    // Asks a yes/no question; unset: a question box.
    std::function<bool(const QString&)> confirm;
    // Tells the user something went wrong (a list that could not be written); unset: a box.
    std::function<void(const QString&)> warn;
};

} // namespace korvex
