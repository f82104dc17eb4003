// Drawn icons of the player's controls, so the player bar needs no image files and stays
// sharp at every scale.
#pragma once
#include <QColor>
#include <QIcon>

namespace korvex {

enum class PlayerGlyph {
    Play, Pause, Stop, Previous, Next, Volume, VolumeMuted, Shuffle, Repeat, Crossfade, List,
    Add, Link, Remove, Clear, Save
};

QIcon playerIcon(PlayerGlyph glyph, const QColor& colour, int size = 24);

} // namespace korvex
