// The ten-band graphic equalizer of the player: band frequencies and gains that survive
// from item to item, put on every channel the player opens, and the balance.
#pragma once
#include "engine/equalizer/shaping_player.h"
#include "engine/equalizer/int_list.h"

namespace korvex {

class Equalizer {
public:
    explicit Equalizer(ShapingPlayer* bassObj);
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    // The ten bands 32 Hz … 16 kHz at 0 dB.
    void AutoLoad();
    // Adding a band the player has open closes the channel first (the chain is rebuilt at
    // the next open); an existing frequency changes nothing.
    void HzAdd(int hz);
    void HzRemove(int hz);
    int ReadHz(int index) const;
    int Count() const { return fxHz.Count(); }
    int readHzLevel(int hz);
    void writeHzLevel(int hz, int value);
    void Reset();
    void SetBalance(int value);
    int Balance() const { return Rbalance; }
    // Puts the bands on the channel the player just opened, then the balance.
    void ApplyToChannel();

    float BandWidth = 0.7f; // octaves

private:
    void setBand(int index);

    int Rbalance = 0;
    IntList fxHz;
    audio::Handle fx = 0;
    std::weak_ptr<audio::EffectChain> fxChain; // the chain `fx` lives in
    IntList fxHzpos;
    ShapingPlayer* bassObj;
};

} // namespace korvex
