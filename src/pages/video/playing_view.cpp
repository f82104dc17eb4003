// UI thread only.
#include "pages/video/playing_view.h"

#include "core/lang/interface_texts.h"
#include "pages/video/mpv_view.h"
#include "pages/video/video_page.h"
#include "pages/video/vis_page.h"
#include "playback/player_core.h"
#include "player/player_icons.h"
#include "ui/looks/palette_follow.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

namespace korvex {

PlayingView::PlayingView(VideoFrame frame, PlayerCore& core, VideoPage& video, VisPage& vis, QObject* parent)
    : QObject(parent), f_(std::move(frame)), core_(core), video_(video), vis_(vis) {
    // With the header away the page carries its own way to the menu, above its content.
    if (QWidget* page = notebookPage(f_.main, names::mainPage::show)) {
        menuRow_ = new QWidget(page);
        menuRow_->setObjectName(QStringLiteral("ShowMenuRow"));
        auto* row = new QHBoxLayout(menuRow_);
        row->setContentsMargins(6, 6, 6, 0);
        menuButton_ = new QToolButton(menuRow_);
        menuButton_->setObjectName(QStringLiteral("ShowMenuButton"));
        menuButton_->setAutoRaise(true);
        menuButton_->setFixedSize(40, 40);
        menuButton_->setIconSize(QSize(24, 24));
        QToolButton* button = menuButton_;
        followPalette(button, [button](const QPalette& p) {
            button->setIcon(playerIcon(PlayerGlyph::List, p.color(QPalette::ButtonText), 24));
        });
        row->addWidget(menuButton_);
        row->addStretch(1);
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        if (!layout)
            layout = new QVBoxLayout(page);
        layout->insertWidget(0, menuRow_);
        menuRow_->hide();
        connect(menuButton_, &QAbstractButton::clicked, this, [this] {
            if (f_.openMainMenu)
                f_.openMainMenu();
        });
    }
    // Whatever leads away from the now-playing page (the side menu, a video starting, the
    // visualisation) finds the header and the player bar where they belong.
    if (f_.main)
        connect(f_.main, &QStackedWidget::currentChanged, this, [this] {
            if (barsAway_ && currentPage() != names::mainPage::show)
                giveBarsBack();
        });
}

QString PlayingView::currentPage() const {
    return activeNotebookPage(f_.main);
}

void PlayingView::hideBars() {
    for (QWidget* bar : {f_.header, f_.playerBar})
        if (bar)
            bar->hide();
    if (menuRow_)
        menuRow_->show();
    barsAway_ = true;
}

void PlayingView::giveBarsBack() {
    barsAway_ = false;
    if (menuRow_)
        menuRow_->hide();
    if (f_.header)
        f_.header->show();
    // The hub keeps its own player bar rule.
    if (f_.playerBar && currentPage() != names::mainPage::hub)
        f_.playerBar->show();
}

void PlayingView::resetBack() {
    if (f_.hideBack)
        f_.hideBack();
    if (f_.clearBackOrigin)
        f_.clearBackOrigin();
}

void PlayingView::showNowPlayingPage() {
    selectNotebookPage(f_.main, names::mainPage::show);
    hideBars();
    if (f_.closeSidePanel)
        f_.closeSidePanel();
    vis_.stopDraw();
}

void PlayingView::showPlayingView() {
    const PlayerSnapshot& s = core_.snapshot();
    if (s.kind == ItemKind::Video) {
        video_.showPlayingView();
        return;
    }
    // The view is not a place to come back to: shown again, it keeps the page before it.
    if (currentPage() != names::mainPage::show && f_.rememberPage)
        f_.rememberPage(currentPage(), f_.headerTitle ? f_.headerTitle() : QString());
    vis_.stopDraw();
    if (s.state == PlayState::Playing && f_.startSpectrum)
        f_.startSpectrum();
    if (f_.setSideHeader)
        f_.setSideHeader(itext(285) + u' ' + itext(349));
    showNowPlayingPage();
    if (f_.selectInNowPlaying)
        f_.selectInNowPlaying(s.currentItem);
    if (f_.hideSideHeader)
        f_.hideSideHeader();
    if (f_.refreshNowPlaying)
        f_.refreshNowPlaying();
}

void PlayingView::nowPlayingClicked() {
    if (f_.closeSidePanel)
        f_.closeSidePanel();
    if (f_.header)
        f_.header->setFixedHeight(51);
    resetBack();
    if (currentPage() == names::mainPage::vis && f_.rememberedPage) {
        selectNotebookPage(f_.main, f_.rememberedPage());
        if (f_.setHeaderTitle && f_.rememberedTitle)
            f_.setHeaderTitle(f_.rememberedTitle());
    }
    // A video always has its own page; audio shows the view, or, with the player bar already
    // away, the now-playing page under the button's name.
    if (core_.snapshot().kind == ItemKind::Video || !f_.playerBar || !f_.playerBar->isHidden()) {
        showPlayingView();
    } else {
        showNowPlayingPage();
        if (f_.selectInNowPlaying)
            f_.selectInNowPlaying(core_.snapshot().currentItem);
        if (f_.setHeaderTitle && f_.nowPlayingButton)
            f_.setHeaderTitle(f_.nowPlayingButton->text());
        if (f_.refreshNowPlaying)
            f_.refreshNowPlaying();
    }
    resetBack();
}

void PlayingView::coverClicked() {
    if (f_.closeSidePanel)
        f_.closeSidePanel();
    vis_.stopDraw();
    if (core_.snapshot().kind == ItemKind::Video) {
        video_.showVideo();
        return;
    }
    showNowPlayingPage();
    if (f_.refreshNowPlaying)
        f_.refreshNowPlaying();
}

} // namespace korvex
