#include "pages/video/full_screen.h"

#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>

namespace korvex {

FullScreen::FullScreen(VideoFrame frame, Navigator& nav, QObject* parent)
    : QObject(parent), f_(std::move(frame)), nav_(nav) {}

void FullScreen::addBar(QWidget* bar) {
    if (bar)
        f_.bars.append(bar);
}

void FullScreen::enter() {
    QMainWindow* w = f_.window;
    if (active_ || !w)
        return;
    for (QWidget* bar : {f_.header, f_.playerBar})
        if (bar)
            bar->hide();
    // A bar that belongs to one page (the group header of the song list) stays hidden on
    // leaving when it was hidden before.
    hiddenBars_.clear();
    for (const QPointer<QWidget>& bar : f_.bars)
        if (bar && !bar->isHidden()) {
            hiddenBars_.append(bar);
            bar->hide();
        }
    nav_.closeSidePanel();
    wasMaximized_ = w->isMaximized();
    if (!wasMaximized_ && f_.saveWindowSize)
        f_.saveWindowSize(QRect(w->pos(), w->size()));
    if (wasMaximized_)
        w->showNormal();
    active_ = true;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    w->showFullScreen();
    // Without a window manager that honours the full-screen state the window still covers
    // the screen.
    if (screen)
        w->setGeometry(screen->geometry());
    Q_EMIT entered();
}

void FullScreen::leave() {
    QMainWindow* w = f_.window;
    if (!active_ || !w)
        return;
    active_ = false;
    if (f_.header)
        f_.header->show();
    for (const QPointer<QWidget>& bar : std::as_const(hiddenBars_))
        if (bar)
            bar->show();
    hiddenBars_.clear();
    if (f_.playerBar && activeNotebookPage(f_.main) != names::mainPage::hub)
        f_.playerBar->show();
    w->showNormal();
    if (wasMaximized_) {
        w->showMaximized();
    } else if (const std::optional<QRect> r = f_.savedWindowSize ? f_.savedWindowSize() : std::nullopt; r) {
        w->move(r->topLeft());
        w->resize(r->size());
    }
    Q_EMIT left();
}

} // namespace korvex
