// The player core's snapshot as the short texts the window tests compare ("play", "m", "r"),
// so their assertions read as the play state's own texts do.
#pragma once
#include "playback/player_core.h"

#include <QString>

namespace korvex {

struct PlayStateTexts {
    QString CurrentItem;   // the item last handed to open
    QString PlayerKind;    // "m" audio, "v" video
    QString SourceKind;    // "r" radio station, "m" anything else
    QString ItemOrigin;    // "r" opened by address, "n" local
    QString PlayState;     // "play", "pause", "stop"
    bool VkItemFlag = false;
    bool DragFlag = false;
    QString Label74, Label75, Label76, Label77;  // tag title and artist, VK track and owner id
};

inline PlayStateTexts stateTexts(const PlayerSnapshot& s) {
    PlayStateTexts t;
    t.CurrentItem = s.currentItem;
    t.PlayerKind = s.playerKindText();
    t.SourceKind = s.sourceKindText();
    t.ItemOrigin = s.itemOriginText();
    t.PlayState = s.playStateText();
    t.VkItemFlag = s.vkItem;
    t.DragFlag = s.dragging;
    t.Label74 = s.tagTitle;
    t.Label75 = s.tagArtist;
    t.Label76 = s.trackId;
    t.Label77 = s.ownerId;
    return t;
}

} // namespace korvex
