/*
 * Stops the player around a tag save and afterwards restores its item, position and pause state.
 */
#include "pages/tags/playback_hold.h"

#include "playback/player_core.h"

#include <QFileInfo>

namespace korvex {

PlaybackHold PlaybackHold::release(PlayerCore* core, const QString& path) {
    PlaybackHold hold;
    if (!core)
        return hold;
    const PlayerSnapshot& s = core->snapshot();
    const QString& item = s.currentItem;
    // Nothing is held when playback is stopped, when there is no item, or when the item's text
    // contains "http" or "mms" anywhere.
    if (s.state == PlayState::Stopped || item.isEmpty() || item.contains(QLatin1String("http")) ||
        item.contains(QLatin1String("mms")))
        return hold;
    // Only file names are compared, so "/a/song.mp3" matches "/b/song.mp3".
    if (QFileInfo(item).fileName() != QFileInfo(path).fileName())
        return hold;
    hold.core_ = core;
    hold.item_ = item;
    hold.position_ = s.position;
    hold.paused_ = s.state == PlayState::Paused;
    core->stop();
    return hold;
}

void PlaybackHold::resume() {
    if (!core_)
        return;
    // Clearing core_ first makes any second resume do nothing.
    PlayerCore* core = std::exchange(core_, nullptr);
    // A failed open ends here without seeking; a position of 0 skips the seek.
    if (!core->open(item_))
        return;
    if (position_ > 0)
        core->seek(position_);
    if (paused_)
        core->pause();
}

} // namespace korvex
