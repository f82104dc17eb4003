// Rounding as the drawing code expects it: to the nearest integer, halves to even (Delphi's
// Round), independent of the floating-point rounding mode.
#pragma once
#include <cmath>

namespace korvex {

inline int roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return int(below) + 1;
    if (fraction < 0.5)
        return int(below);
    return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

} // namespace korvex
