// The status refresh: the displays that follow the player's and the pages' state, checked on
// every tick of the status timer (`Timerstatus`, 100 ms) in one fixed order. A duty compares
// its inputs with those of its last run and does nothing when they are the same, so an idle
// window costs a few comparisons a tick and no repaint.
//
// Duties that follow a signal instead of the tick (the result is the same within a tick):
// colours (the looks' sheet, on a look change), the compact player's copies of the times,
// titles and play/pause buttons, the status line's hint and the crossfade panel (the player
// core's change signal), the accent and title-bar controls (their check boxes). The
// equalizer page keeps its own tick (it compares before it writes, like these duties).
// UI thread.
#pragma once
#include <QObject>
#include <QString>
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
    // How many duties did work in the last tick (the rest found their inputs unchanged).
    int lastWork() const { return lastWork_; }

private:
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
};

} // namespace korvex
