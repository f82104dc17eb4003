// Moving between the window's pages: the side-panel menu button and its table, the side
// header button, the back button, the context-menu button, the search routing that is not a
// page's own, the main and settings menus, the slide-in and closing the side panel by a click
// on the content. The navigation state lives here as long as the window.
#pragma once
#include "shell/frame_regions.h"
#include "ui/navigator.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;
class QPropertyAnimation;

namespace korvex {

// The find-next search of the video and station pages: the first candidate at or after the
// row after `position` (from 0 when `position` is -1, wrapping to 0 after the last row; no
// wrap within one search) whose upper-cased text matches "*" + upper-cased query + "*".
// Returns the row found, or -1 (also for a query of blanks only).
int findNextRow(const QStringList& candidates, const QString& query, int position);

class Navigation : public QObject, public Navigator {
    Q_OBJECT
public:
    Navigation(QMainWindow* window, HeaderRegion& header, SidePanelRegion& side, ContentRegion& content,
               PlayerBarRegion& bar);

    // The menu of a page for the context-menu button. Keys: a main page ("hub", "video") or
    // "lib/" + a library page ("lib/all", "lib/video", …).
    void setContextMenu(const QString& pageKey, std::function<void(const QPoint& at)> popup) override;
    // The find-next search of a library page: its candidates and how a row is selected.
    void setFindNext(const QString& libraryPage, std::function<QStringList()> candidates,
                     std::function<void(int row)> select);
    // A library page's own step back, tried by the back button before the way back the window
    // keeps: true when the page took it. "all": a group's song list back to its grid; "top":
    // the chart's own back button `artistwebback` while it is shown; "playlist": the playlist
    // page's list button `Button7` (the page is always left for its list).
    void setPageBack(const QString& libraryPage, std::function<bool()> back);
    // Whether the tag editor holds a file (its field `Edit7`); the settings menu's tag entry
    // opens the tag page only then. Unset: no tag editor, no file.
    void setTagEditorHasFile(std::function<bool()> hasFile) {
        tagEditorHasFile_ = std::move(hasFile);
    }
    // A control of a page (the station list `listshowradio`, the chart and VK panels, the
    // group header's panels) that closes the side panel when clicked, as the content does.
    void closeSideOnClick(QWidget* control) override;
    // The page and header title before the video or hub page was entered, given back when
    // the menu button leaves those pages.
    void setPreviousPage(const QString& mainPage, const QString& title) {
        previousMainPage_ = mainPage;
        previousTitle_ = title;
    }
    QString previousPage() const { return previousMainPage_; }
    QString previousTitle() const { return previousTitle_; }

    // Navigator, for the page families.
    void openSidePanel() override;
    void closeSidePanel() override;
    void setSidePanelHeight(int height) override { setPanel108Height(height); }
    void openMainMenu() override { menuButtonClicked(); }
    void showSettingsSide() override;
    QString headerTitle() const override;
    void resetBack() override;
    void rememberPage(const QString& mainPage, const QString& title) override { setPreviousPage(mainPage, title); }
    QString rememberedPage() const override { return previousPage(); }
    QString rememberedTitle() const override { return previousTitle(); }
    void showNowPlaying() override;
    void sideHeaderBack() override { sideHeaderClicked(); }
    // The frame's own content controls close the side panel on a click.
    void watchContentClicks();

    // The frame's regions, for the subsystems that wire their pages into them.
    const HeaderRegion& header() const { return header_; }
    const SidePanelRegion& side() const { return side_; }
    const ContentRegion& content() const { return content_; }

    void menuButtonClicked();   // SpeedButton74 / SpeedButton98
    void sideHeaderClicked();   // SpeedButton75
    void backClicked();         // SpeedButton63
    void contextMenuClicked(const QPoint& at); // SpeedButton6
    void searchClicked();       // SpeedButton24, Enter in Edit13

    // Shows a side page with motion from the left.
    void slideIn() override;
    // The side header button: shown with a caption (33 high) or hidden (0 high).
    void setSideHeader(const QString& caption) override;
    void hideSideHeader() override;
    // Back availability: the back button and its flag.
    void setBackAvailable(bool on) override;
    bool backAvailable() const { return backFlag_; }
    void setBackOrigin(const QString& origin) { backOrigin_ = origin; }
    QString backOrigin() const { return backOrigin_; }
    void setSavedTitle(const QString& title) { savedTitle_ = title; }

    QString sideMode() const { return sideMode_; }   // `Label154`
    void setSideMode(const QString& mode) { sideMode_ = mode; }
    int searchPosition() const { return searchPosition_; }
    // The header's title (`Panel1Caption`); every change of it is announced.
    void setHeaderTitle(const QString& title) override;
    // The playing view answers the now-playing command once the picture pages are installed.
    void setNowPlayingView(std::function<void()> show) { showNowPlaying_ = std::move(show); }

Q_SIGNALS:
    void headerTitleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString mainPage() const;
    QString libraryPage() const;
    QString sidePage() const;
    void showSide(const QString& page);
    void setPanel108Height(int h);
    void resetBack(const QString& libraryPage);
    void openSettingsMenu();
    void connectMenus();
    bool pageBack(const QString& libraryPage) const;

    struct FindNext {
        std::function<QStringList()> candidates;
        std::function<void(int)> select;
    };

    QMainWindow* window_;
    HeaderRegion& header_;
    SidePanelRegion& side_;
    ContentRegion& content_;
    PlayerBarRegion& bar_;
    QHash<QString, std::function<void(const QPoint&)>> menus_;
    QHash<QString, FindNext> findNext_;
    QHash<QString, std::function<bool()>> pageBacks_;
    std::function<bool()> tagEditorHasFile_;
    std::function<void()> showNowPlaying_;
    QPropertyAnimation* slide_ = nullptr;

    QString sideMode_ = QStringLiteral("lib"); // `Label154`
    QString backOrigin_ = QStringLiteral("0"); // `Label165`
    bool backFlag_ = false;
    QString savedTitle_;                       // restored by Back
    QString settingsTitle_;                    // `Label141`
    QString previousMainPage_;                 // `Label139`
    QString previousTitle_;                    // `Label138`
    int searchPosition_ = -1;
    QString searchPage_;
};

} // namespace korvex
