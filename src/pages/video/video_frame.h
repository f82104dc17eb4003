// The parts of the main window the video, slideshow and visualisation pages work in, handed
// in by the window that built them. A part left null is one this window does not have; the
// pages then go without it. Moving between the window's pages goes through the Navigator the
// pages are given with the frame.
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
    // Main menu `SpeedButton69`: the playing view is the one owner of its command.
    QAbstractButton* nowPlayingButton = nullptr;
    QWidget* cover = nullptr;                    // the player bar's cover `ImageEnView3`
    QAbstractButton* visEntry = nullptr;        // main menu `v2`
    QAbstractButton* slideshowSettings = nullptr; // settings menu `SpeedButton37`

    // What the visualisation draws from: the player's state and the spectrum's sample tap.
    VisSource* visSource = nullptr;
    // Setting 35: the file name of the chosen visualisation.
    std::function<QString()> visSetting;
    std::function<void(const QString&)> setVisSetting;

    // The player bar's spectrum started again on the bar's colours.
    std::function<void()> startSpectrum;
    // The now-playing list view: select the first row playing `path` (none when absent), and
    // arrange it for the window's width.
    std::function<void(const QString& path)> selectInNowPlaying;
    std::function<void()> refreshNowPlaying;
    // "zunosys\size.ini": the normal window's place, written on entering full screen.
    std::function<void(const QRect&)> saveWindowSize;
    std::function<std::optional<QRect>()> savedWindowSize;
};

} // namespace korvex
