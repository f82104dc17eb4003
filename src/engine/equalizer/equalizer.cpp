#include "engine/equalizer/equalizer.h"

#include <algorithm>

namespace korvex {

namespace {
constexpr int kDefaultBands[10] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
} // namespace

Equalizer::Equalizer(ShapingPlayer* player) : bassObj(player) {}

void Equalizer::AutoLoad() {
    fxHz.Clear();
    fxHzpos.Clear();
    for (int hz : kDefaultBands) {
        fxHz.Add(hz);
        fxHzpos.Add(0);
    }
}

void Equalizer::HzAdd(int hz) {
    if (fxHz.indexOf(hz) >= 0)
        return;
    if (bassObj && bassObj->status() >= 0)
        bassObj->reset();
    fxHz.Add(hz);
    fxHzpos.Add(0);
}

void Equalizer::HzRemove(int hz) {
    const int i = fxHz.indexOf(hz);
    if (i < 0)
        return;
    if (bassObj && bassObj->status() >= 0)
        bassObj->reset();
    fxHz.Delete(i);
    fxHzpos.Delete(i);
}

int Equalizer::ReadHz(int index) const {
    return index >= 0 && index < fxHz.Count() ? fxHz.Rc(index) : -1;
}

int Equalizer::readHzLevel(int hz) {
    const int i = fxHz.indexOf(hz);
    return i < 0 ? 0 : fxHzpos.Rc(i);
}

void Equalizer::writeHzLevel(int hz, int value) {
    const int i = fxHz.indexOf(hz);
    if (i < 0)
        return;
    fxHzpos.Wc(i, value);
    if (bassObj && bassObj->status() >= 0)
        setBand(i);
}

void Equalizer::setBand(int index) {
    auto chain = fxChain.lock();
    if (!chain || !bassObj || chain != bassObj->channelEffects())
        return;
    audio::PeakEqParams p;
    p.band = index;
    p.bandwidth = BandWidth;
    p.q = 0.0f;
    p.center = static_cast<float>(fxHz.Rc(index));
    p.gain = static_cast<float>(fxHzpos.Rc(index));
    p.channel = -1;
    chain->setParameters(fx, p);
}

void Equalizer::Reset() {
    if (bassObj && bassObj->status() >= 0)
        bassObj->freeChannel();
    fxHz.Clear();
    fxHzpos.Clear();
    Rbalance = 0;
}

void Equalizer::SetBalance(int value) {
    Rbalance = std::clamp(value, -100, 100);
    if (bassObj && bassObj->status() >= 0)
        bassObj->setChannelPan(Rbalance / 100.0f);
}

void Equalizer::ApplyToChannel() {
    if (!bassObj || bassObj->status() < 0)
        return;
    // The balance belongs to every channel, with or without bands to shape it.
    SetBalance(Rbalance);
    if (fxHz.Count() == 0)
        return;
    auto chain = bassObj->channelEffects();
    if (!chain)
        return;
    // Applied twice to one channel, the bands would stack; the first set is replaced.
    if (chain == fxChain.lock())
        chain->remove(fx);
    fx = chain->add(audio::EffectType::PeakEq, 0);
    fxChain = chain;
    for (int i = 0; i < fxHz.Count(); ++i)
        setBand(i);
}

} // namespace korvex
