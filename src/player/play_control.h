// The player's controls on the window: the player bar, the compact copies on the now-playing
// page, the seek bars, the volume pop-up, the balance slider and the crossfade settings. Each
// control calls one method of the player core; everything shown is drawn from the core's
// snapshot when it changes. Holds no play state of its own but the drag preview. UI thread.
#pragma once
#include "player/player_controls.h"
#include "playback/player_core.h"

#include <QImage>
#include <QObject>

class QWidget;

namespace korvex {

class VolumePopup;
class Spectrum;

class PlayControl : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window = nullptr;  // caption
        VolumePopup* volume = nullptr;
        Spectrum* spectrum = nullptr;
        PlayerControls controls;
    };
    PlayControl(PlayerCore& core, Parts parts, QObject* parent = nullptr);

    PlayerCore& core() { return core_; }
    // The core's previous and next, with the cover sliding the way the items go: the large
    // cover always, the player bar's too when `barCover` (its own buttons, not the compact
    // ones or the large cover's swipes).
    void previous(bool barCover);
    void next(bool barCover);
    // A cover found online for `item` (the album of an online track): shown in the cover
    // views while that item is still the current one and has no cover of its own.
    void showOnlineCover(const QString& item, const QImage& cover);
    // The spectrum starts again on the player bar's colours (a view that shows the bar's
    // music, or a new look).
    void startSpectrum();

private:
    void connectControls();
    void step(int direction, bool barCover, void (PlayerCore::*command)());
    void crossfadeFromControls();
    void draw(const PlayerSnapshot& s, PlayerCore::Changes what);
    void drawState(const PlayerSnapshot& s);
    void drawItem(const PlayerSnapshot& s);
    void drawTitles(const PlayerSnapshot& s);
    void drawPosition(const PlayerSnapshot& s);
    void drawModes(const PlayerSnapshot& s);
    void drawVolume(const PlayerSnapshot& s);

    void seekMoved(PictureBar* bar, QPoint pos);
    void seekReleased(PictureBar* bar, QPoint pos);

    PlayerCore& core_;
    Parts p_;
    PlayerControls& c_;
    int slideDirection_ = 0;  // 1 previous (left to right), -1 next, 0 no slide pending
    bool slideBoth_ = false;  // the player bar's cover slides too
    // The spectrum was started and has not been cleared since (the strip keeps the panel's own
    // look until it first draws).
    bool spectrumStarted_ = false;
    PlayState drawnState_ = PlayState::Stopped;
    quint64 drawnSerial_ = 0;
};

} // namespace korvex
