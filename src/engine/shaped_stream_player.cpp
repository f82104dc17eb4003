#include "engine/shaped_stream_player.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio_library.h"

namespace korvex {

ShapedStreamPlayer::ShapedStreamPlayer(QObject* parent) : StreamPlayer(parent, true) {}

void ShapedStreamPlayer::channelOpened() {
    chain_.reset();
    if (!channel)
        return;
    // The chain runs on the layer's output thread as the channel's one DSP callback.
    chain_ = std::make_shared<audio::EffectChain>();
    audio::channelSetDsp(
        channel,
        [chain = chain_](float* samples, int frames, int channels, int rate) {
            chain->process(samples, frames, channels, rate);
        },
        0);
    if (afterOpen)
        afterOpen();
}

std::shared_ptr<audio::EffectChain> ShapedStreamPlayer::channelEffects() {
    return channel ? chain_ : nullptr;
}

void ShapedStreamPlayer::setChannelPan(float pan) {
    audio::channelSetAttribute(channel, audio::Attrib::Pan, pan);
}

bool ShapedStreamPlayer::floatProcessing() const {
    return AudioLibrary::extraFlags() == audio::kSampleFloat;
}

void ShapedStreamPlayer::setFloatProcessing(bool on) {
    suspend();
    AudioLibrary::setExtraFlags(on ? audio::kSampleFloat : 0);
    audio::setConfig(audio::Config::FloatDsp, on ? 1 : 0);
    resume();
}

} // namespace korvex
