// Where the window opens: a saved or shipped rectangle is moved and shrunk into the screen's
// available area, so the player bar at the bottom is never cut off by the screen's edge.
#pragma once
#include <QRect>
#include <QSize>

namespace korvex {

// `wanted` shrunk to `available` (never below `minimum`) and moved inside it.
QRect placeOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum);

} // namespace korvex
