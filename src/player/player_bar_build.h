// Builds the player's controls into the frame's regions: the title, time texts, progress
// bar and the crossfade, shuffle, repeat and volume buttons into the player bar; the crossfade
// settings into the playback settings page. Controls the frame already has are taken by
// their names.
#pragma once
#include "player/player_controls.h"
#include "player/player_frame.h"

#include <QColor>
#include <QString>

class QWidget;

namespace korvex {

// A slim seek bar (PictureBar) whose whole height takes clicks, in the look's colours.
PictureBar* makeSeekBar(QWidget* parent, const QString& name, int height);

// `window` is the main window; returns every control found or built.
PlayerControls buildPlayerBarControls(const PlayerFrame& frame);

// The playback settings page ("play" of NotebookPAR): crossfade switch, kind, lead, length.
void buildPlaybackSettings(QWidget* page, PlayerControls& controls);

} // namespace korvex
