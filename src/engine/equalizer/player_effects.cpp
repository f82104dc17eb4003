/*
 * Keeps the echo, flanger and reverb effects and one LADSPA plug-in in the effect chain of the
 * player's open channel. Each effect's handle is valid only for the chain recorded in fxChain_;
 * applyEffects clears the handles when the player has a new chain, and applyOne adds, keeps or
 * removes each effect by its switch. Levels are turned into full parameter records by record and
 * pushed with updateEffectLevels. The DSP plug-in is loaded once by loadDsp, instanced per channel
 * by attachDsp with control values kept here, and unloaded by stopDsp, which the destructor also
 * runs.
 */
#include "engine/equalizer/player_effects.h"

#include "core/program_folder.h"
#include "engine/log.h"

#include <QFileInfo>
#include <algorithm>

namespace korvex {

using audio::EffectType;
using audio::Handle;

PlayerEffects::PlayerEffects(ShapingPlayer* player) : player_(player) {
    // Fields the levels do not set keep the effects' usual values: a 0 ms echo delay or a
    // flanger without a sweep would be inaudible.
    echoRec_.feedback = 50.0f;
    flangerRec_.feedback = 50.0f;
    reverbRec_.inGain = 0.0f;
    reverbRec_.reverbTime = 1000.0f;
    reverbRec_.highFreqRtRatio = 0.1f;
}

PlayerEffects::~PlayerEffects() {
    stopDsp();
}

audio::EffectParams PlayerEffects::record(EffectType type) const {
    switch (type) {
    case EffectType::Echo: {
        auto r = echoRec_;
        // The echo takes the level as its wet/dry percentage; the slider's 0 … 60 stays inside the
        // 0 … 100 clamp.
        r.wetDryMix = static_cast<float>(std::clamp(echoLevel, 0, 100));
        return r;
    }
    case EffectType::Flanger: {
        // The level slider runs 0 … 500 over the whole wet/dry range.
        auto r = flangerRec_;
        // Example: a level of 250 gives 50.0, and 500 gives 100.0.
        r.wetDryMix = std::clamp(flangerLevel, 0, 500) / 5.0f;
        return r;
    }
    default: {
        auto r = reverbRec_;
        // The reverb level is its mix in dB, clamped to -96 … 0.
        r.reverbMix = static_cast<float>(std::clamp(reverbLevel, -96, 0));
        return r;
    }
    }
}

void PlayerEffects::applyOne(bool on, EffectType type, Handle& handle) {
    auto chain = player_ ? player_->channelEffects() : nullptr;
    // True only when the handle is still in the chain that is both the player's current one and
    // the one the handles were recorded for.
    const bool here = chain && chain == fxChain_.lock() && chain->contains(handle);
    if (on) {
        // Without an open channel the handle is kept and nothing is added; applyToChannel adds the
        // effect after the next open.
        if (!chain)
            return;
        // Switching one effect re-runs all three: one already on this channel is kept, so
        // effects never stack up.
        if (!here)
            handle = chain->add(type, 1);
        chain->setParameters(handle, record(type));
    } else {
        if (here)
            chain->remove(handle);
        // Zeroed whether or not the effect was removed here.
        handle = 0;
    }
}

void PlayerEffects::applyEffects() {
    auto chain = player_ ? player_->channelEffects() : nullptr;
    if (chain && chain != fxChain_.lock()) {
        // A new channel: the old handles belonged to the closed one.
        echoFx_ = flangerFx_ = reverbFx_ = 0;
        fxChain_ = chain;
    }
    applyOne(echoOn, EffectType::Echo, echoFx_);
    applyOne(flangerOn, EffectType::Flanger, flangerFx_);
    applyOne(reverbOn, EffectType::Reverb, reverbFx_);
    // Writes the current levels into whichever effects now exist.
    updateEffectLevels();
}

void PlayerEffects::refreshOne(Handle handle, EffectType type) {
    auto chain = fxChain_.lock();
    if (!chain || handle == 0)
        return;
    audio::EffectParams current = record(type);
    // The read only checks that the handle still lives in the chain; its values are discarded and
    // a fresh record is built from the levels.
    if (chain->getParameters(handle, current) != audio::kOk)
        return;
    chain->setParameters(handle, record(type));
}

void PlayerEffects::updateEffectLevels() {
    refreshOne(flangerFx_, EffectType::Flanger);
    refreshOne(echoFx_, EffectType::Echo);
    refreshOne(reverbFx_, EffectType::Reverb);
}

void PlayerEffects::applyToChannel() {
    // With no switch on there is nothing to add to a fresh channel.
    if (echoOn || flangerOn || reverbOn)
        applyEffects();
    if (dspLoaded())
        attachDsp();
}

bool PlayerEffects::loadDsp() {
    // A loaded library is kept whatever dspName now says; stopDsp must run before another plug-in
    // can be loaded.
    if (dspLoaded())
        return true;
    dspError_.clear();
    // The name comes from the folder listing; a path in it would leave the folder.
    if (dspName.isEmpty() || dspName.contains(u'/') || dspName.contains(u'\\') ||
        dspName == QLatin1String("..")) {
        dspError_ = QStringLiteral("No DSP plug-in chosen");
        return false;
    }
    const QString path = ProgramFolder::file(QStringLiteral("zunosys/dsp/") + dspName +
                                             QStringLiteral(".so"));
    std::string error;
    auto lib = audio::LadspaLibrary::open(QFileInfo(path).absoluteFilePath().toStdString(), &error);
    if (!lib) {
        dspError_ = QString::fromStdString(error);
        qCWarning(lcEngine) << "DSP plug-in" << dspName << "not loaded:" << dspError_;
        return false;
    }
    dspLibrary_ = std::move(lib);
    // Only the library's first usable plug-in is used; its controls start at their default values
    // and are stored here so every later channel gets the same settings.
    dspPlugin_ = dspLibrary_->firstUsable();
    dspControls_.clear();
    for (const auto& c : dspLibrary_->controls(dspPlugin_))
        dspControls_.append({QString::fromStdString(c.name), c.lower, c.upper, c.defaultValue});
    return true;
}

void PlayerEffects::attachDsp() {
    if (!dspLoaded() || !player_)
        return;
    auto chain = player_->channelEffects();
    if (!chain)
        return;
    // Already on this channel, so a repeated call from the 2 s timer changes nothing.
    if (chain == dspChain_.lock() && chain->contains(dspFx_))
        return;
    // Removed from the previous chain only when that chain still exists.
    if (auto old = dspChain_.lock())
        old->remove(dspFx_);
    // Each channel gets its own plug-in instance, set to the stored control values.
    auto fx = std::make_unique<audio::LadspaEffect>(dspLibrary_, dspPlugin_);
    for (int i = 0; i < dspControls_.size(); ++i)
        fx->setControl(i, dspControls_[i].value);
    dspFx_ = chain->add(std::move(fx), 1);
    dspChain_ = chain;
}

void PlayerEffects::stopDsp() {
    if (auto chain = dspChain_.lock())
        chain->remove(dspFx_);
    dspChain_.reset();
    dspFx_ = 0;
    dspLibrary_.reset();
    // -1 marks that no plug-in is chosen.
    dspPlugin_ = -1;
}

bool PlayerEffects::setDspControl(int index, float value) {
    if (index < 0 || index >= dspControls_.size())
        return false;
    DspControl& c = dspControls_[index];
    // Clamped to the plug-in's range and stored, so the value also reaches later channels; the
    // live instance is updated through the chain when one holds it.
    c.value = std::clamp(value, c.lower, c.upper);
    if (auto chain = dspChain_.lock()) {
        chain->withEffect(dspFx_, [&](audio::Effect& e) {
            static_cast<audio::LadspaEffect&>(e).setControl(index, c.value);
        });
    }
    return true;
}

} // namespace korvex
