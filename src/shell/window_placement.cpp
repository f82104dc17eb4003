#include "shell/window_placement.h"

#include <algorithm>

namespace korvex {

QRect placeOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum) {
    if (!available.isValid())
        return QRect(wanted.topLeft(), wanted.size().expandedTo(minimum));
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
    // Past the right or bottom edge moves back in first; the top-left corner wins when the
    // window is still larger than the screen (the minimum size), so the title bar stays on it.
    const int x = std::max(available.left(), std::min(wanted.left(), available.right() + 1 - size.width()));
    const int y = std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}

} // namespace korvex
