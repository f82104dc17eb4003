// How a page moves the window: the side panel and its header, the header's title, the back
// button, the way to the playing view and back. The shell's Navigation is the one
// implementation; page families hold a Navigator& instead of per-family lambdas, and tests
// hand them a recording stand-in (tests/common/recording_navigator.h).
#pragma once
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace korvex {

class Navigator {
public:
    virtual ~Navigator() = default;

    // The side panel (`Panel108`): shown, hidden, its page sliding in from the left.
    virtual void openSidePanel() = 0;
    virtual void closeSidePanel() = 0;
    virtual void slideIn() = 0;
    virtual void setSidePanelHeight(int height) = 0;
    // The side header button (`SpeedButton75`): shown with a caption, or hidden.
    virtual void setSideHeader(const QString& caption) = 0;
    virtual void hideSideHeader() = 0;
    // The side header button's own way back (what its click does), after a side page's task.
    virtual void sideHeaderBack() = 0;
    // The side-panel menu button (`SpeedButton74`): leaves the video and hub pages for the
    // page before them, or opens the main menu.
    virtual void openMainMenu() = 0;
    // The side panel's settings page "op".
    virtual void showSettingsSide() = 0;

    // The header's title (`Panel1Caption`).
    virtual QString headerTitle() const = 0;
    virtual void setHeaderTitle(const QString& title) = 0;

    // The back button (`SpeedButton63`) and its flag. `setBackAvailable(true)` offers the way
    // back to where a library page began; `resetBack` drops every way back.
    virtual void setBackAvailable(bool available) = 0;
    virtual void resetBack() = 0;

    // The page and title the playing view returns to (`Label139`, `Label138`).
    virtual void rememberPage(const QString& mainPage, const QString& title) = 0;
    virtual QString rememberedPage() const = 0;
    virtual QString rememberedTitle() const = 0;
    // The now-playing button's command: a video's page or the now-playing page.
    virtual void showNowPlaying() = 0;

    // The context-menu button (`SpeedButton6`) pops this menu on the page with that key
    // (a main page, or "lib/" + a library page).
    virtual void setContextMenu(const QString& pageKey, std::function<void(const QPoint& at)> popup) = 0;
    // A page's control that closes the side panel when clicked, as the content does.
    virtual void closeSideOnClick(QWidget* control) = 0;
};

} // namespace korvex
