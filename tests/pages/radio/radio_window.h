// The real main window with every subsystem the shell installs, on a throw-away program
// folder that a test prepares before the window starts.
#pragma once
#include "engine/audio_library.h"
#include "pages/radio/radio_pages.h"
#include "player/player_controllers.h"
#include "playback/player_core.h"
#include "shell/main_window.h"
#include "shell/subsystems.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace korvex::test {

struct RadioWindow {
    explicit RadioWindow(const std::function<void(TempProgramFolder&)>& prepare, const QString& output = QStringLiteral("null")) {
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = output;
        folder.write(QStringLiteral("zunosys/findfolder.ini"), {});
        if (prepare)
            prepare(folder);
        window = std::make_unique<MainWindow>(QStringList{});
        window->setModeStarter([](const QString&) {});
        subsystems = std::make_unique<Subsystems>(*window);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    ~RadioWindow() {
        subsystems.reset();
        window.reset();
        AudioLibrary::stop();
    }
    template <typename T = QWidget>
    T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) const {
        if (auto* b = control<QAbstractButton>(name))
            b->click();
    }
    RadioPages& radio() const { return *subsystems->radioPages(); }
    PlayerCore& core() const { return *subsystems->player()->core; }
    // Clicks the list of that name in the list of lists, as the user does.
    bool openList(const QString& name) const {
        auto* lists = control<QListWidget>("listspisokradio");
        const auto found = lists->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        QTest::mouseClick(lists->viewport(), Qt::LeftButton, {}, lists->visualItemRect(found.first()).center());
        return true;
    }
    void doubleClickStation(int row) const {
        QTableView* view = radio().stationView();
        view->scrollTo(view->model()->index(row, 0));
        const QRect r = view->visualRect(view->model()->index(row, 0));
        // The press of a double click selects, the second one opens.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    TempProgramFolder folder;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Subsystems> subsystems;
    bool exposed = false;
};

} // namespace korvex::test
