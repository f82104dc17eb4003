/*
 * Keeps two parallel lists, band frequencies and gains in dB at the same index, and puts them on
 * the player's current channel as one peaking-equalizer effect. applyToChannel creates that effect
 * after each open and remembers its chain weakly. setBand writes a band only while that chain is
 * still the player's current one, so gains changed between channels are stored and reach the next
 * channel through applyToChannel. Adding, removing or clearing bands while the player has a
 * channel resets or frees it first.
 */
#include "engine/equalizer/equalizer.h"

#include <algorithm>

namespace korvex {

namespace {
constexpr int kDefaultBands[10] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
} // namespace

Equalizer::Equalizer(ShapingPlayer* player) : player_(player) {}

void Equalizer::loadDefaultBands() {
    bandsHz_.clear();
    bandGains_.clear();
    for (int hz : kDefaultBands) {
        bandsHz_.add(hz);
        bandGains_.add(0);
    }
}

void Equalizer::addBand(int hz) {
    // indexOf also updates lastIndex; a frequency already present is ignored.
    if (bandsHz_.indexOf(hz) >= 0)
        return;
    if (player_ && player_->status() >= 0)
        player_->reset();
    bandsHz_.add(hz);
    bandGains_.add(0);
}

void Equalizer::removeBand(int hz) {
    const int i = bandsHz_.indexOf(hz);
    if (i < 0)
        return;
    if (player_ && player_->status() >= 0)
        player_->reset();
    bandsHz_.removeAt(i);
    bandGains_.removeAt(i);
}

int Equalizer::bandHzAt(int index) const {
    return index >= 0 && index < bandsHz_.count() ? bandsHz_.at(index) : -1;
}

int Equalizer::bandGain(int hz) {
    const int i = bandsHz_.indexOf(hz);
    // Unknown frequencies read as 0 dB.
    return i < 0 ? 0 : bandGains_.at(i);
}

void Equalizer::setBandGain(int hz, int value) {
    const int i = bandsHz_.indexOf(hz);
    if (i < 0)
        return;
    bandGains_.set(i, value);
    if (player_ && player_->status() >= 0)
        setBand(i);
}

void Equalizer::setBand(int index) {
    auto chain = bandsChain_.lock();
    // A weak chain that expired, or one the player has since replaced, gets no write; the stored
    // gain waits for the next applyToChannel.
    if (!chain || !player_ || chain != player_->channelEffects())
        return;
    audio::PeakEqParams p;
    p.band = index;
    p.bandwidth = bandWidth;
    p.q = 0.0f;
    p.center = static_cast<float>(bandsHz_.at(index));
    p.gain = static_cast<float>(bandGains_.at(index));
    p.channel = -1;
    chain->setParameters(bandsFx_, p);
}

void Equalizer::clearBands() {
    if (player_ && player_->status() >= 0)
        player_->freeChannel();
    bandsHz_.clear();
    bandGains_.clear();
    balance_ = 0;
}

void Equalizer::setBalance(int value) {
    // -100 … 100 becomes a pan of -1.0 … 1.0; for example 50 gives 0.5, and 150 is clamped to 100
    // and gives 1.0.
    balance_ = std::clamp(value, -100, 100);
    if (player_ && player_->status() >= 0)
        player_->setChannelPan(balance_ / 100.0f);
}

void Equalizer::applyToChannel() {
    if (!player_ || player_->status() < 0)
        return;
    // The balance belongs to every channel, with or without bands to shape it.
    setBalance(balance_);
    if (bandsHz_.count() == 0)
        return;
    auto chain = player_->channelEffects();
    if (!chain)
        return;
    // Applied twice to one channel, the bands would stack; the first set is replaced.
    if (chain == bandsChain_.lock())
        chain->remove(bandsFx_);
    bandsFx_ = chain->add(audio::EffectType::PeakEq, 0);
    bandsChain_ = chain;
    // Every band goes into the one effect by its index, with the shared bandWidth.
    for (int i = 0; i < bandsHz_.count(); ++i)
        setBand(i);
}

} // namespace korvex
