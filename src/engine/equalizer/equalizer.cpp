#include "engine/equalizer/equalizer.h"

#include <algorithm>

namespace korvex {

namespace {
constexpr int kDefaultBands[10] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
} // namespace

Equalizer::Equalizer(ShapingPlayer* player) : player_(player) {}

void Equalizer::loadDefaultBands() {
    bandsHz_.Clear();
    bandGains_.Clear();
    for (int hz : kDefaultBands) {
        bandsHz_.Add(hz);
        bandGains_.Add(0);
    }
}

void Equalizer::addBand(int hz) {
    if (bandsHz_.indexOf(hz) >= 0)
        return;
    if (player_ && player_->status() >= 0)
        player_->reset();
    bandsHz_.Add(hz);
    bandGains_.Add(0);
}

void Equalizer::removeBand(int hz) {
    const int i = bandsHz_.indexOf(hz);
    if (i < 0)
        return;
    if (player_ && player_->status() >= 0)
        player_->reset();
    bandsHz_.Delete(i);
    bandGains_.Delete(i);
}

int Equalizer::bandHzAt(int index) const {
    return index >= 0 && index < bandsHz_.Count() ? bandsHz_.Rc(index) : -1;
}

int Equalizer::bandGain(int hz) {
    const int i = bandsHz_.indexOf(hz);
    return i < 0 ? 0 : bandGains_.Rc(i);
}

void Equalizer::setBandGain(int hz, int value) {
    const int i = bandsHz_.indexOf(hz);
    if (i < 0)
        return;
    bandGains_.Wc(i, value);
    if (player_ && player_->status() >= 0)
        setBand(i);
}

void Equalizer::setBand(int index) {
    auto chain = bandsChain_.lock();
    if (!chain || !player_ || chain != player_->channelEffects())
        return;
    audio::PeakEqParams p;
    p.band = index;
    p.bandwidth = bandWidth;
    p.q = 0.0f;
    p.center = static_cast<float>(bandsHz_.Rc(index));
    p.gain = static_cast<float>(bandGains_.Rc(index));
    p.channel = -1;
    chain->setParameters(bandsFx_, p);
}

void Equalizer::clearBands() {
    if (player_ && player_->status() >= 0)
        player_->freeChannel();
    bandsHz_.Clear();
    bandGains_.Clear();
    balance_ = 0;
}

void Equalizer::setBalance(int value) {
    balance_ = std::clamp(value, -100, 100);
    if (player_ && player_->status() >= 0)
        player_->setChannelPan(balance_ / 100.0f);
}

void Equalizer::applyToChannel() {
    if (!player_ || player_->status() < 0)
        return;
    // The balance belongs to every channel, with or without bands to shape it.
    setBalance(balance_);
    if (bandsHz_.Count() == 0)
        return;
    auto chain = player_->channelEffects();
    if (!chain)
        return;
    // Applied twice to one channel, the bands would stack; the first set is replaced.
    if (chain == bandsChain_.lock())
        chain->remove(bandsFx_);
    bandsFx_ = chain->add(audio::EffectType::PeakEq, 0);
    bandsChain_ = chain;
    for (int i = 0; i < bandsHz_.Count(); ++i)
        setBand(i);
}

} // namespace korvex
