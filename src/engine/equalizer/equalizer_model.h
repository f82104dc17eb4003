// What the equalizer and effects pages do, without widgets: the ten band sliders, the
// on/off box, the effect switches and levels, the balance slider, the presets of "eq/" and
// the DSP plug-in list of "zunosys/dsp/". The pages mirror these values in their controls
// and call these operations from their handlers. Settings live in "eq/eqdef.ini" (band
// slider positions) and "eq/efdef.ini" (effect switches and levels, equalizer on).
#pragma once
#include "core/positional_list.h"
#include "engine/equalizer/player_effects.h"
#include "engine/equalizer/equalizer.h"

#include <QObject>
#include <QTimer>
#include <array>

namespace korvex {

// Lines of "eq/efdef.ini".
namespace EffectLine {
constexpr int FlangerOn = 0;    // CheckBox2
constexpr int EchoOn = 1;       // CheckBox3
constexpr int ReverbOn = 2;     // CheckBox4
constexpr int FlangerLevel = 3; // TrackBar134, 0 … 500
constexpr int EchoLevel = 4;    // TrackBar132, 0 … 60
constexpr int ReverbLevel = 5;  // TrackBar131, -96 … 0
constexpr int EqualizerOn = 6;  // CheckBox5
constexpr int Count = 7;
} // namespace EffectLine

enum class SoundEffect { Flanger, Echo, Reverb };

class EqualizerModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kBands = 10;
    static constexpr int kSliderMin = -15, kSliderMax = 15;
    // The band frequency of slider i (also the slider's tag).
    static int bandHz(int index);

    EqualizerModel(Equalizer& eq, PlayerEffects& effects, QObject* parent = nullptr);

    // Start: bands, "eq/eqdef.ini" into the sliders, "eq/efdef.ini" into the effects.
    void start();
    // Save: slider positions and levels into both files. False when one could not be written.
    bool save(QString* error = nullptr);

    // Band sliders Bar1 … Bar10 (index 0 … 9): position -15 (top, +15 dB) … 15.
    int bar(int index) const;
    void setBar(int index, int position);
    // CheckBox5.
    bool equalizerOn() const { return eqOn_; }
    void setEqualizerOn(bool on);
    // CheckBox2/3/4 and the level sliders TrackBar134/132/131.
    bool effectOn(SoundEffect e) const;
    void setEffectOn(SoundEffect e, bool on);
    int level(SoundEffect e) const;
    void setLevel(SoundEffect e, int value);
    static int levelMin(SoundEffect e);
    static int levelMax(SoundEffect e);
    // TrackBar2: -10 … 10, balance = position × 10.
    int balancePosition() const { return balance_; }
    void setBalancePosition(int position);

    // Presets ("my" tab): Edit3 + Button14, a click in listmyEQ, Button13.
    bool savePreset(const QString& name, QString* error = nullptr);
    bool loadPreset(const QString& name);
    void resetSliders();
    // listmyEQ: the "*.#" files of "eq/" without their extension.
    QStringList presetNames() const { return presets_; }
    void refreshPresets();
    // A name that can be a preset file in "eq/" (no folder parts, no control characters).
    static bool isValidPresetName(const QString& name);

    // DSP plug-ins ("plugin" tab): ListBox3 holds the "*.so" files of "zunosys/dsp/".
    QStringList dspNames() const { return dspNames_; }
    void refreshDspList();
    // The start button of the DSP tab: loads and starts the plug-in and re-attaches it every 2 s.
    bool dspStart(const QString& name);
    // The stop button of the DSP tab.
    void dspStop();
    bool dspRunning() const { return dspTimer_.isActive(); }
    QTimer& dspTimer() { return dspTimer_; }

    const PositionalList& eqList() const { return eq_; }
    const PositionalList& efList() const { return ef_; }

Q_SIGNALS:
    void barsChanged();
    void effectsChanged();
    void presetsChanged();
    void dspStateChanged(bool running);

private:
    void setBarsFromList();
    void copyLevels();
    void ensureLines();

    Equalizer& eqz_;
    PlayerEffects& fx_;
    PositionalList eq_;
    PositionalList ef_;
    std::array<int, kBands> bars_{};
    bool eqOn_ = false;
    bool flangerOn_ = false, echoOn_ = false, reverbOn_ = false;
    int flangerLevel_ = 0, echoLevel_ = 0, reverbLevel_ = 0;
    int balance_ = 0;
    QStringList presets_;
    QStringList dspNames_;
    QTimer dspTimer_;
};

} // namespace korvex
