// UI thread only.
#include "pages/video/playing_view.h"

#include "core/lang/interface_texts.h"
#include "pages/video/mpv_view.h"
#include "pages/video/video_page.h"
#include "pages/video/vis_page.h"
#include "playback/player_core.h"
#include "player/player_icons.h"
#include "ui/looks/palette_follow.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

namespace korvex {

PlayingView::PlayingView(VideoFrame frame, Navigator& nav, PlayerCore& core, VideoPage& video,
                         VisPage& vis, QObject* parent)
    : QObject(parent), f_(std::move(frame)), nav_(nav), core_(core), video_(video), vis_(vis) {
    if (f_.nowPlayingButton)
        connect(f_.nowPlayingButton, &QAbstractButton::clicked, this, &PlayingView::showNowPlaying);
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
        connect(menuButton_, &QAbstractButton::clicked, this, [this] { nav_.openMainMenu(); });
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

void PlayingView::showNowPlayingPage() {
    selectNotebookPage(f_.main, names::mainPage::show);
    hideBars();
    nav_.closeSidePanel();
    vis_.stopDraw();
}

void PlayingView::showPlayingView() {
    const PlayerSnapshot& s = core_.snapshot();
    if (s.kind == ItemKind::Video) {
        video_.showPlayingView();
        return;
    }
    // The view is not a place to come back to: shown again, it keeps the page before it.
    if (currentPage() != names::mainPage::show)
        nav_.rememberPage(currentPage(), nav_.headerTitle());
    vis_.stopDraw();
    if (s.state == PlayState::Playing && f_.startSpectrum)
        f_.startSpectrum();
    nav_.setSideHeader(itext(285) + u' ' + itext(349));
    showNowPlayingPage();
    if (f_.selectInNowPlaying)
        f_.selectInNowPlaying(s.currentItem);
    nav_.hideSideHeader();
    if (f_.refreshNowPlaying)
        f_.refreshNowPlaying();
}

void PlayingView::showNowPlaying() {
    nav_.closeSidePanel();
    if (f_.header)
        f_.header->setFixedHeight(51);
    nav_.resetBack();
    if (currentPage() == names::mainPage::vis) {
        selectNotebookPage(f_.main, nav_.rememberedPage());
        nav_.setHeaderTitle(nav_.rememberedTitle());
    }
    // A video always has its own page; audio shows the view, or, with the player bar already
    // away, the now-playing page under the button's name.
    if (core_.snapshot().kind == ItemKind::Video || !f_.playerBar || !f_.playerBar->isHidden()) {
        showPlayingView();
    } else {
        showNowPlayingPage();
        if (f_.selectInNowPlaying)
            f_.selectInNowPlaying(core_.snapshot().currentItem);
        if (f_.nowPlayingButton)
            nav_.setHeaderTitle(f_.nowPlayingButton->text());
        if (f_.refreshNowPlaying)
            f_.refreshNowPlaying();
    }
    nav_.resetBack();
}

void PlayingView::showFromCover() {
    nav_.closeSidePanel();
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
