// How the main window runs the spectrum strip of the player bar (Panel39): its settings after
// creation and the restart rule that keeps it in the player bar's and the theme's colours.
#pragma once
#include <QColor>

namespace korvex {

class Spectrum;

inline constexpr int kSpectrumInterval = 30;  // milliseconds between frames

// The player bar's look: 100 bars of 3 pixels in one cyan-like colour, peaks on.
void applyPlayerBarSpectrumSettings(Spectrum& sp);

// Every (re)start takes the player bar's colour as background, then resets the references.
void restartSpectrum(Spectrum& sp, const QColor& playerBarColour);

// The theme timer's step while audio plays: bars in the progress bar's active colour, then a
// restart.
void followThemeColours(Spectrum& sp, const QColor& progressActiveColour, const QColor& playerBarColour);

} // namespace korvex
