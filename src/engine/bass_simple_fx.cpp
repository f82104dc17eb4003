/*
 * Extends the simple stream player so every opened channel gets a fresh effect chain, run as its
 * DSP callback, and then the afterOpen hook. The float-processing switch changes the library-wide
 * extra channel flags and the float config between a pause and a resume of the current item.
 */
#include "engine/bass_simple_fx.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio_library.h"

namespace korvex {

TBassSimpleFX::TBassSimpleFX(QObject* parent) : TBassSimple(parent, true) {}

void TBassSimpleFX::channelOpened() {
    // Dropped first so a failed open never leaves an old chain reported as the channel's.
    chain_.reset();
    if (!Stream)
        return;
    // The chain runs on the layer's output thread as the channel's one DSP callback.
    chain_ = std::make_shared<audio::EffectChain>();
    audio::channelSetDsp(
        Stream,
        [chain = chain_](float* samples, int frames, int channels, int rate) {
            chain->process(samples, frames, channels, rate);
        },
        0);
    if (afterOpen)
        afterOpen();
}

std::shared_ptr<audio::EffectChain> TBassSimpleFX::channelEffects() {
    return Stream ? chain_ : nullptr;
}

void TBassSimpleFX::setChannelPan(float pan) {
    audio::channelSetAttribute(Stream, audio::Attrib::Pan, pan);
}

bool TBassSimpleFX::FloatDSP() const { return AudioLibrary::extraFlags() == audio::kSampleFloat; }

void TBassSimpleFX::SetFloatDSP(bool on) {
    ProcessPause();
    AudioLibrary::setExtraFlags(on ? audio::kSampleFloat : 0);
    audio::setConfig(audio::Config::FloatDsp, on ? 1 : 0);
    ProcessContinue();
}

} // namespace korvex
