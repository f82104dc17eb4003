// A look as the toolkit applies it: a palette for the widgets' own drawing and one style
// sheet for the named regions (header, player bar, lists, side panel). Pages mark controls
// with object names or the dynamic properties below and never carry colours themselves:
//   muted="true"      secondary text (times, hints, small captions)
//   accent="true"     a round accent button (play on the player bar and the now-playing page)
//   tabStrip="true"   a strip of settings tabs; its checked button takes the accent
//   swatch="true"     a colour swatch; its colour is the one thing drawn from its property
#pragma once
#include "ui/looks/look_colours.h"

#include <QPalette>
#include <QString>

namespace korvex {

QPalette lookPalette(LookKind kind);
// `accent` is the accent in effect (the user's or the desktop's).
QString lookStyleSheet(const LookColours& colours, const ListOptions& list, const QColor& accent);
// Black or white, whichever reads better on `background`.
QColor readableOn(const QColor& background);
// WCAG contrast ratio of two colours, 1 … 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace korvex
