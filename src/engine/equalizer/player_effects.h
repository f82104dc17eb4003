// The player's sound effects (echo, flanger, reverb, one level each) and its DSP plug-in
// host (a LADSPA plug-in from "zunosys/dsp/"), kept on the channel the player has open.
// UI thread only; the audio runs through the channel's effect chain.
#pragma once
#include "engine/audio/shaping/ladspa_host.h"
#include "engine/equalizer/shaping_player.h"

#include <QString>
#include <QStringList>

namespace korvex {

struct DspControl {
    QString name;
    float lower = 0.0f, upper = 1.0f;
    float value = 0.0f;
};

class PlayerEffects {
public:
    explicit PlayerEffects(ShapingPlayer* player);
    ~PlayerEffects();
    PlayerEffects(const PlayerEffects&) = delete;
    PlayerEffects& operator=(const PlayerEffects&) = delete;

    // Switches and levels (echo 0 … 60, flanger 0 … 500, reverb -96 … 0 dB).
    bool echoOn = false;
    bool flangerOn = false;
    bool reverbOn = false;
    int echoLevel = 0;
    int flangerLevel = 0;
    int reverbLevel = 0;

    // Adds the switched-on effects to the open channel and removes the switched-off ones,
    // then updateEffectLevels.
    void applyEffects();
    // Writes the current levels into the effects that exist on the open channel.
    void updateEffectLevels();
    // After every open: the switched-on effects on the new channel, and the DSP plug-in.
    void applyToChannel();

    audio::Handle echoHandle() const { return echoFx_; }
    audio::Handle flangerHandle() const { return flangerFx_; }
    audio::Handle reverbHandle() const { return reverbFx_; }

    // DSP plug-in: the chosen name (the file name without ".so").
    QString dspName;
    // Loads "zunosys/dsp/<dspName>.so" when nothing is loaded; false (with dspError) when it
    // cannot be loaded.
    bool loadDsp();
    // Puts the plug-in on the open channel unless it is already there.
    void attachDsp();
    // Takes the plug-in off the channel and unloads it.
    void stopDsp();
    bool dspLoaded() const { return dspLibrary_ != nullptr; }
    audio::Handle dspHandle() const { return dspFx_; }
    QString dspError() const { return dspError_; }
    // The plug-in's own controls, kept across channels.
    QList<DspControl> dspControls() const { return dspControls_; }
    bool setDspControl(int index, float value);

private:
    void applyOne(bool on, audio::EffectType type, audio::Handle& handle);
    void refreshOne(audio::Handle handle, audio::EffectType type);
    audio::EffectParams record(audio::EffectType type) const;

    ShapingPlayer* player_;
    audio::Handle echoFx_ = 0, flangerFx_ = 0, reverbFx_ = 0;
    std::weak_ptr<audio::EffectChain> fxChain_; // the chain the three handles live in
    audio::EchoParams echoRec_;
    audio::FlangerParams flangerRec_;
    audio::ReverbParams reverbRec_;

    std::shared_ptr<audio::LadspaLibrary> dspLibrary_;
    int dspPlugin_ = -1;
    audio::Handle dspFx_ = 0;
    std::weak_ptr<audio::EffectChain> dspChain_;
    QList<DspControl> dspControls_;
    QString dspError_;
};

} // namespace korvex
