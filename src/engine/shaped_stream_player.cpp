/*
 * Extends the stream player so that each channel it opens gets loudness handling and an effect
 * chain as DSP callbacks. channelOpened runs after every open. It drops the previous item's
 * stages, keeping the last file's gain factor, installs either a stream leveller or a per-file
 * gain stage, then adds the effect chain, and finally runs afterOpen. The normalize and leveller
 * setters update the live stage of the open item and store the settings for later opens.
 */
#include "engine/shaped_stream_player.h"

#include "engine/audio/audio.h"
#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio/shaping/radio_leveller.h"
#include "engine/audio_library.h"

namespace korvex {

// Passing true starts the audio library with effects enabled.
ShapedStreamPlayer::ShapedStreamPlayer(QObject* parent) : StreamPlayer(parent, true) {}

void ShapedStreamPlayer::channelOpened() {
    chain_.reset();
    // The previous file's factor is saved before its stage is dropped, so the next file's gain
    // glides from it; a stream leaves the saved factor unchanged.
    if (gain_)
        lastFactor_ = gain_->factor();
    gain_.reset();
    radioLeveller_.reset();
    itemGain_ = {};
    // No channel means the open failed: every stage stays empty and afterOpen is not run.
    if (!channel)
        return;
    // Loudness runs first, so the equalizer and effects see the levelled signal.
    if (isAddress()) {
        radioLeveller_ = std::make_shared<audio::RadioLeveller>();
        radioLeveller_->setTargetLufs(normalize_.targetLufs);
        radioLeveller_->setEnabled(leveller_);
        audio::channelSetDsp(
            channel,
            [lev = radioLeveller_](float* samples, int frames, int channels, int rate) {
                lev->process(samples, frames, channels, rate);
            },
            1);
    } else {
        // Memory items, and a player with no gainLookup, keep empty gain values.
        if (gainLookup && !isMemory())
            itemGain_ = gainLookup(filename());
        // The new item's gain glides in from the previous one's: a gapless change between
        // items with different gains has no step.
        gain_ = std::make_shared<audio::GainStage>(lastFactor_);
        // The stage starts at lastFactor_; this call then gives it the factor that this item's
        // values and the settings require.
        applyItemFactor();
        audio::channelSetDsp(
            channel,
            [stage = gain_](float* samples, int frames, int channels, int rate) {
                stage->process(samples, frames, channels, rate);
            },
            1);
    }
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
    // Returns nullptr once the channel is gone, although chain_ itself is kept until the next
    // open.
    return channel ? chain_ : nullptr;
}

void ShapedStreamPlayer::setChannelPan(float pan) {
    audio::channelSetAttribute(channel, audio::Attrib::Pan, pan);
}

void ShapedStreamPlayer::applyItemFactor() {
    // A stream has no gain stage, so nothing changes for it.
    if (gain_)
        gain_->setFactor(static_cast<float>(audio::normalizeFactor(itemGain_, normalize_, albumInOrder_)));
}

void ShapedStreamPlayer::setNormalizeSettings(const audio::NormalizeSettings& settings) {
    normalize_ = settings;
    applyItemFactor();
    if (radioLeveller_)
        radioLeveller_->setTargetLufs(settings.targetLufs);
}

void ShapedStreamPlayer::setAlbumInOrder(bool inOrder) {
    // The open item is not changed; the value is used the next time applyItemFactor runs.
    albumInOrder_ = inOrder;
}

void ShapedStreamPlayer::setLevellerEnabled(bool on) {
    leveller_ = on;
    if (radioLeveller_)
        radioLeveller_->setEnabled(on);
}

double ShapedStreamPlayer::itemFactor() const {
    return gain_ ? gain_->factor() : 1.0;
}

bool ShapedStreamPlayer::floatProcessing() const {
    // True only when the extra flags equal the float flag exactly.
    return AudioLibrary::extraFlags() == audio::kSampleFloat;
}

void ShapedStreamPlayer::setFloatProcessing(bool on) {
    // The flags are read when a channel is created, so the item is freed first and reopened
    // afterwards, with suspend recording its position and state for resume.
    suspend();
    AudioLibrary::setExtraFlags(on ? audio::kSampleFloat : 0);
    audio::setConfig(audio::Config::FloatDsp, on ? 1 : 0);
    resume();
}

} // namespace korvex
