/*
 * Sets up the player bar's spectrum and restarts it in the player bar's and the theme's colours.
 * followThemeColours goes through restartSpectrum, so every start sets the background first.
 */
#include "visual/player_bar_spectrum.h"

#include "visual/spectrum_vis.h"

namespace korvex {

void applyPlayerBarSpectrumSettings(Spectrum& sp) {
    sp.setLineWidth(3);
    sp.setMnogMatrix(0.7f);
    sp.setMnog(1.0f);
    sp.setPeakShow(true);
    sp.setLineFall(1.9f);
    sp.setLineCount(100);
    sp.setBkgColor(QColor(255, 0, 0));  // replaced by the player bar's colour on every start
    sp.setPenColor(QColor(103, 253, 254));
    sp.setPenColor2(QColor(51, 255, 255));
    sp.setPenCenter(1.0f);
}

void restartSpectrum(Spectrum& sp, const QColor& playerBarColour) {
    sp.setBkgColor(playerBarColour);
    sp.StartDraw();
}

void followThemeColours(Spectrum& sp, const QColor& progressActiveColour, const QColor& playerBarColour) {
    // Both pens take the same colour, so the two-colour bars set by applyPlayerBarSpectrumSettings
    // become one colour.
    sp.setPenColor(progressActiveColour);
    sp.setPenColor2(progressActiveColour);
    restartSpectrum(sp, playerBarColour);
}

} // namespace korvex
