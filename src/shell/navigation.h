// Moving between the window's pages: the side-panel menu button and its table, the side
// header button, the back button, the context-menu button, the search routing that is not a
// page's own, the main and settings menus, the slide-in and closing the side panel by a click
// on the content. The navigation state lives here as long as the window.
#pragma once
#include "shell/frame_regions.h"
#include "shell/shell_commands.h"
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
    Navigation(QMainWindow* window, HeaderRegion& header, SidePanelRegion& side,
               ContentRegion& content, PlayerBarRegion& bar);

    // Navigator. Context-menu keys: a main page ("hub", "video") or "lib/" + a library page
    // ("lib/all", "lib/video", …).
    void openSidePanel() override;
    void closeSidePanel() override;
    void slideIn() override;
    void setSidePanelHeight(int height) override;
    void setSideHeader(const QString& caption) override;
    void hideSideHeader() override;
    void openMainMenu() override;
    void showSettingsSide() override;
    QString headerTitle() const override;
    // Every change of the title is announced (headerTitleChanged).
    void setHeaderTitle(const QString& title) override;
    void setBackAvailable(bool available) override;
    void resetBack() override;
    void rememberPage(const QString& mainPage, const QString& title) override {
        rememberedPage_ = mainPage;
        rememberedTitle_ = title;
    }
    QString rememberedPage() const override { return rememberedPage_; }
    QString rememberedTitle() const override { return rememberedTitle_; }
    void showNowPlaying() override;
    void sideHeaderBack() override { sideHeaderClicked(); }
    void setContextMenu(const QString& pageKey,
                        std::function<void(const QPoint& at)> popup) override;
    void closeSideOnClick(QWidget* control) override;

    // The now-playing button's command, given by the view of what plays (its one owner).
    void setNowPlayingCommand(std::function<void()> show) { showNowPlaying_ = std::move(show); }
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
    // The frame's own content controls close the side panel on a click.
    void watchContentClicks();

    // The frame's regions, for the subsystems that wire their pages into them.
    const HeaderRegion& header() const { return header_; }
    const SidePanelRegion& side() const { return side_; }
    const ContentRegion& content() const { return content_; }

    // The header's buttons: the side-panel menu `SpeedButton74` (openMainMenu, also the video
    // pages' `SpeedButton98`), the side header `SpeedButton75`, back `SpeedButton63`, the
    // context menu `SpeedButton6` and search `SpeedButton24` (and Enter in the search field).
    void sideHeaderClicked();
    void backClicked();
    void contextMenuClicked(const QPoint& at);
    void searchClicked();

    bool backAvailable() const { return backFlag_; }
    void setBackOrigin(const QString& origin) { backOrigin_ = origin; }
    QString backOrigin() const { return backOrigin_; }
    void setSavedTitle(const QString& title) { savedTitle_ = title; }

    SideMode sideMode() const { return sideMode_; }
    void setSideMode(SideMode mode) { sideMode_ = mode; }
    int searchPosition() const { return searchPosition_; }

Q_SIGNALS:
    void headerTitleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString mainPage() const;
    QString libraryPage() const;
    QString sidePage() const;
    void showSide(const QString& page);
    // Back to a library page where a way back began: no way back any more.
    void returnToLibraryPage(const QString& libraryPage);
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

    SideMode sideMode_ = SideMode::Library;
    QString backOrigin_ = QStringLiteral("0"); // `Label165`
    bool backFlag_ = false;
    QString savedTitle_;      // restored by Back
    QString settingsTitle_;   // `Label141`
    QString rememberedPage_;  // `Label139`
    QString rememberedTitle_; // `Label138`
    int searchPosition_ = -1;
    QString searchPage_;
};

} // namespace korvex
