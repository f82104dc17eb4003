// The parts of the main window the settings pages of this family live on, handed in by the
// window that built them. A part left null is one this window does not have.
#pragma once
#include <QString>

#include <functional>

class QStackedWidget;

namespace korvex {

struct SettingsFrame {
    QStackedWidget* settings = nullptr;  // `NotebookPAR`
    QStackedWidget* personal = nullptr;  // `NotebookPERS` inside its page "per"
    // The about page's update link `Label137`: asks and starts the updater. Unset: no link.
    std::function<void()> checkForUpdates;
};

} // namespace korvex
