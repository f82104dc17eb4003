// A Navigator for page tests: records every call as a line ("closeSidePanel",
// "setHeaderTitle Artists", …) and keeps the state a page reads back.
#pragma once
#include "ui/navigator.h"

#include <QHash>
#include <QStringList>

namespace korvex::test {

// Each override that changes state appends one line to `calls` in call order, with its argument
// after a space, so a test can compare the whole sequence. setContextMenu and closeSideOnClick
// append nothing and only store what they receive.
class RecordingNavigator : public Navigator {
public:
    QStringList calls;
    bool sideOpen = false;
    bool back = false;
    QString title, sideHeader, pageToReturnTo, titleToReturnTo;
    int sideHeight = -1;
    // Keyed by menu key. A second setContextMenu with the same key replaces the earlier popup,
    // because QHash::insert overwrites.
    QHash<QString, std::function<void(const QPoint&)>> menus;
    QList<QWidget*> closingControls;
    // An optional hook that runs after "showNowPlaying" is recorded. When it is empty, the call is
    // only recorded.
    std::function<void()> onShowNowPlaying;

    void openSidePanel() override { sideOpen = true; calls << QStringLiteral("openSidePanel"); }
    void closeSidePanel() override { sideOpen = false; calls << QStringLiteral("closeSidePanel"); }
    void slideIn() override { calls << QStringLiteral("slideIn"); }
    void setSidePanelHeight(int height) override {
        sideHeight = height;
        calls << QStringLiteral("setSidePanelHeight %1").arg(height);
    }
    void setSideHeader(const QString& caption) override {
        sideHeader = caption;
        calls << QStringLiteral("setSideHeader ") + caption;
    }
    // Clears the caption that a test reads back through `sideHeader`.
    void hideSideHeader() override { sideHeader.clear(); calls << QStringLiteral("hideSideHeader"); }
    void sideHeaderBack() override { calls << QStringLiteral("sideHeaderBack"); }
    void openMainMenu() override { calls << QStringLiteral("openMainMenu"); }
    void showSettingsSide() override { calls << QStringLiteral("showSettingsSide"); }
    QString headerTitle() const override { return title; }
    void setHeaderTitle(const QString& t) override { title = t; calls << QStringLiteral("setHeaderTitle ") + t; }
    void setBackAvailable(bool available) override {
        back = available;
        // The flag is recorded as 1 or 0, for example "setBackAvailable 1".
        calls << QStringLiteral("setBackAvailable %1").arg(available ? 1 : 0);
    }
    void resetBack() override { back = false; calls << QStringLiteral("resetBack"); }
    // Only the page goes into the recorded line. The title is kept for rememberedTitle.
    void rememberPage(const QString& page, const QString& t) override {
        pageToReturnTo = page;
        titleToReturnTo = t;
        calls << QStringLiteral("rememberPage ") + page;
    }
    QString rememberedPage() const override { return pageToReturnTo; }
    QString rememberedTitle() const override { return titleToReturnTo; }
    void showNowPlaying() override {
        calls << QStringLiteral("showNowPlaying");
        if (onShowNowPlaying)
            onShowNowPlaying();
    }
    void setContextMenu(const QString& key, std::function<void(const QPoint&)> popup) override {
        menus.insert(key, std::move(popup));
    }
    void closeSideOnClick(QWidget* control) override { closingControls << control; }
};

} // namespace korvex::test
