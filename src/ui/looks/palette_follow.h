// Drawn pictures that follow the look: the style sheet gives a control its colours through
// its palette, and `followPalette` redraws the control's icon or picture whenever that
// palette changes (a new look, another accent), so no control keeps a colour of its own.
#pragma once
#include <QColor>
#include <QPalette>

#include <functional>

class QWidget;

namespace korvex {

// Calls `draw` now and after every change of `widget`'s palette or style (only when the
// palette really differs from the one last drawn with). `widget` owns the follower.
void followPalette(QWidget* widget, std::function<void(const QPalette&)> draw);

// `a` blended towards `b` by `t` (0 … 1).
QColor blend(const QColor& a, const QColor& b, double t);

} // namespace korvex
