// The ten-band graphic equalizer of the player: band frequencies and gains that survive
// from item to item, put on every channel the player opens, and the balance.
#pragma once
#include "engine/equalizer/shaping_player.h"
#include "engine/equalizer/int_list.h"

namespace korvex {

class Equalizer {
public:
    explicit Equalizer(ShapingPlayer* player_);
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    // The ten bands 32 Hz … 16 kHz at 0 dB.
    void loadDefaultBands();
    // Adding a band the player has open closes the channel first (the chain is rebuilt at
    // the next open); an existing frequency changes nothing.
    void addBand(int hz);
    void removeBand(int hz);
    int bandHzAt(int index) const;
    int bandCount() const { return bandsHz_.count(); }
    int bandGain(int hz);
    void setBandGain(int hz, int value);
    void clearBands();
    void setBalance(int value);
    int balance() const { return balance_; }
    // Puts the bands on the channel the player just opened, then the balance.
    void applyToChannel();

    float bandWidth = 0.7f; // octaves

private:
    void setBand(int index);

    int balance_ = 0;
    IntList bandsHz_;
    audio::Handle bandsFx_ = 0;
    std::weak_ptr<audio::EffectChain> bandsChain_; // the chain `bandsFx_` lives in
    IntList bandGains_;
    ShapingPlayer* player_;
};

} // namespace korvex
