// Lets the tag editor write the file that is playing: the player stops before the save and,
// after it, opens the same item again at the position it had (paused again if it was paused).
#pragma once
#include <QString>

namespace korvex {

class PlayerCore;

class PlaybackHold {
public:
    PlaybackHold() = default;
    // Stops `core` when its item has the same file name as `path` (the folder is not compared)
    // and is a local file, not an address; otherwise holds nothing.
    static PlaybackHold release(PlayerCore* core, const QString& path);

    bool holding() const { return core_ != nullptr; }
    // Opens the stopped item again and seeks back; nothing when nothing was held.
    void resume();

private:
    PlayerCore* core_ = nullptr;
    QString item_;
    int position_ = 0;
    bool paused_ = false;
};

} // namespace korvex
