// The look chosen before the first window (line 0 of "fon.ini"): "0" the dark look, "1" the
// white look, anything else the plain system look. Colour themes refine it later.
#pragma once
#include <QString>

namespace korvex {

void applyBaseLook(const QString& selector);

} // namespace korvex
