// The parts of the main window the video, slideshow and visualisation pages work in, handed
// in by the window that built them. A part left null is one this window does not have; the
// pages then go without it.
#pragma once
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
namespace korvex {
class VisSource;
}
class QMainWindow;
class QStackedWidget;

namespace korvex {

struct VideoFrame {
    QMainWindow* window = nullptr;
    QStackedWidget* main = nullptr;     // `NotebookMAIN`, with the pages "video" and "vis"
    QStackedWidget* settings = nullptr; // `NotebookPAR`, with the page "slaid"
    QWidget* header = nullptr;          // `Panel1`
    QWidget* playerBar = nullptr;       // `Panel4`
    // Further bars full screen hides and gives back as they were: the group header `W7Panel1`;
    // the hub's top bar `Panel01` joins through FullScreen::addBar when the hub is installed.
    QList<QPointer<QWidget>> bars;

    QAbstractButton* playMenuButton = nullptr;  // side panel `SpeedButton70`
    QAbstractButton* nowPlayingButton = nullptr; // main menu `SpeedButton69`
    QWidget* cover = nullptr;                    // the player bar's cover `ImageEnView3`
    QAbstractButton* visEntry = nullptr;        // main menu `v2`
    QAbstractButton* slideshowSettings = nullptr; // settings menu `SpeedButton37`

    // What the visualisation draws from: the player's state and the spectrum's sample tap.
    VisSource* visSource = nullptr;
    // Setting 35: the file name of the chosen visualisation.
    std::function<QString()> visSetting;
    std::function<void(const QString&)> setVisSetting;

    std::function<void()> closeSidePanel;
    std::function<QString()> headerTitle;
    std::function<void(const QString&)> setHeaderTitle;
    // `Label139` and `Label138`: the page and title to come back to from the playing view.
    std::function<void(const QString& page, const QString& title)> rememberPage;
    std::function<QString()> rememberedPage;
    std::function<QString()> rememberedTitle;
    // Leaves the video page as the side-panel menu button does (`SpeedButton74`).
    std::function<void()> leaveVideoPage;
    // Shows the playing view (the now-playing button `SpeedButton69`).
    std::function<void()> showNowPlaying;
    // Opens the side panel's settings page "op" (the slideshow settings live there).
    std::function<void()> showSettingsSide;
    // The back button and its flag (`SpeedButton63`).
    std::function<void()> hideBack;
    // The back origin `Label165` back to "0" (no search to come back to).
    std::function<void()> clearBackOrigin;
    // The side header button `SpeedButton75`: a caption and 33 pixels high, or 0 high.
    std::function<void(const QString& caption)> setSideHeader;
    std::function<void()> hideSideHeader;
    // The side panel's main menu, as the header's menu button opens it (`SpeedButton74`).
    std::function<void()> openMainMenu;
    // The player bar's spectrum started again on the bar's colours.
    std::function<void()> startSpectrum;
    // The now-playing list view: select the first row playing `path` (none when absent), and
    // arrange it for the window's width.
    std::function<void(const QString& path)> selectInNowPlaying;
    std::function<void()> refreshNowPlaying;
    // The page's context menu for the header's menu button: key is the main page.
    std::function<void(const QString& page, std::function<void(const QPoint&)>)> setContextMenu;
    // "zunosys\size.ini": the normal window's place, written on entering full screen.
    std::function<void(const QRect&)> saveWindowSize;
    std::function<std::optional<QRect>()> savedWindowSize;
};

} // namespace korvex
