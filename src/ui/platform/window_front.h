// Bringing a window of this process to the front: restored to its former placement
// (maximized stays maximized), raised and given the focus as far as the desktop allows.
#pragma once

class QWidget;

namespace korvex {

void bringWindowToFront(QWidget* window);

} // namespace korvex
