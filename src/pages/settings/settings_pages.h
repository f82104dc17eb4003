// The looks and the settings pages of this family: created over the settings lists at the
// start step "look" (so the first paint already wears the look), the pages once the
// interface texts are loaded. The desktop's accent is asked for once and followed from then on.
#pragma once
#include "pages/settings/settings_frame.h"

#include <QObject>
#include <QUrl>

class QLabel;
class QWidget;

namespace korvex {

class AboutFilePages;
class DesktopAccent;
class LookPages;
class Looks;
class ProgramSettings;

class SettingsPages : public QObject {
    Q_OBJECT
public:
    SettingsPages(ProgramSettings& settings, QObject* parent = nullptr);

    // Start step "look": reads "fon.ini" and the list options and applies them.
    void loadLook();
    // After the interface texts: builds the pages into the frame. `vkMenu` is the side page
    // "VK", which holds the help link `Label135`.
    void installPages(const SettingsFrame& frame, QWidget* vkMenu, const QUrl& helpPage);

    Looks* looks() const { return looks_; }
    LookPages* lookPages() const { return lookPages_; }
    AboutFilePages* aboutFilePages() const { return aboutFile_; }
    DesktopAccent* desktopAccent() const { return desktop_; }

private:
    ProgramSettings& settings_;
    Looks* looks_ = nullptr;
    DesktopAccent* desktop_ = nullptr;
    LookPages* lookPages_ = nullptr;
    AboutFilePages* aboutFile_ = nullptr;
    QLabel* helpLink_ = nullptr; // `Label135` on the side page "VK"
};

} // namespace korvex
