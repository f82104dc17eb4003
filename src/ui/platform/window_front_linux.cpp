#include "ui/platform/window_front.h"

#include <QWidget>
#include <QWindow>

namespace korvex {

void bringWindowToFront(QWidget* window) {
    if (!window)
        return;
    // Un-minimizing keeps the maximized flag, so the window comes back as it was left.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    if (QWindow* handle = window->windowHandle())
        handle->requestActivate();
}

} // namespace korvex
