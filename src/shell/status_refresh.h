// The status refresh: the displays that follow the player's and the pages' state, checked in
// one fixed order. A duty compares its inputs with those of its last run and does nothing when
// they are the same.
//
// No timer polls the inputs: each one announces its changes (the player core's change signal,
// the notebooks' page changes, the header title, the library's new-files flag, the update
// button setting), and one tick runs on the next pass of the event loop after any of them, so
// several changes of one command cost one tick and an idle window never wakes for it. While
// the window is hidden or minimised the tick waits and runs once when it shows again. A new
// duty's inputs must announce their changes through `schedule()` (Subsystems wires them).
//
// Duties that follow a signal of their own (the result is the same): colours (the looks'
// sheet, on a look change), the compact player's copies of the times, titles and play/pause
// buttons, the status line's hint and the crossfade panel (the player core's change signal),
// the accent and title-bar controls (their check boxes), the equalizer page's panel (its
// on/off box).
// UI thread.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <vector>

class QAbstractButton;
class QStackedWidget;
class QWidget;

namespace korvex {

class PlayerCore;

class StatusRefresh : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window = nullptr;          // the main window: no tick while it is hidden
        QStackedWidget* main = nullptr;     // `NotebookMAIN`
        QStackedWidget* library = nullptr;  // `NotebookLIB`
        QStackedWidget* showVk = nullptr;   // `NotebookShowVk`
        QWidget* playerBar = nullptr;       // `Panel4`
        QWidget* searchArea = nullptr;      // `Panel36`
        QAbstractButton* updateButton = nullptr;  // `SpeedButton39`
        const PlayerCore* core = nullptr;
        std::function<QString()> headerTitle;
        QString vkTitle;                     // the VK page's header title
        std::function<bool()> hubShown;      // a web page of the hub is shown
        std::function<bool()> libraryChanged;  // the folder watcher reported new files
        std::function<bool()> hideUpdateButton;  // setting 24 (`CheckBox11`)
    };
    explicit StatusRefresh(Parts parts, QObject* parent = nullptr);

    // One tick: every duty in order.
    void tick();
    // An input changed: one tick follows on the next pass of the event loop (at once when the
    // window shows again, while it is hidden or minimised).
    void schedule();
    // How many duties did work in the last tick (the rest found their inputs unchanged), and
    // how many ticks ran.
    int lastWork() const { return lastWork_; }
    int ticks() const { return ticks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowShown() const;
    struct Duty {
        std::function<QVariantList()> inputs;
        std::function<void(const QVariantList&)> apply;
        QVariantList last;
        bool ran = false;
    };
    void add(std::function<QVariantList()> inputs, std::function<void(const QVariantList&)> apply);

    Parts p_;
    std::vector<Duty> duties_;
    int lastWork_ = 0;
    int ticks_ = 0;
    QTimer due_;           // single shot: the tick of the changes announced so far
    bool waiting_ = false; // a change came while the window was hidden
};

} // namespace korvex
