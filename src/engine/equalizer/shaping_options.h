// Sound shaping asked for on a command line (kvxplay and other tools):
//   --eq HZ:DB        a band gain, repeatable; a frequency that is not a band is added
//   --echo, --flanger, --reverb          switch the effect on at its usual level
//   --echo-level N (0…60), --flanger-level N (0…500), --reverb-level DB (-96…0)
//   --dsp NAME        the LADSPA plug-in "zunosys/dsp/NAME.so"
//   --dsp-control I:VALUE                a control of that plug-in, repeatable
//   --balance N       -100 (left) … 100 (right)
#pragma once
#include "engine/equalizer/player_effects.h"
#include "engine/equalizer/equalizer.h"

#include <QCommandLineParser>
#include <QList>
#include <QPair>
#include <optional>

namespace korvex {

struct ShapingOptions {
    QList<QPair<int, int>> bands;  // Hz, dB
    std::optional<int> echo, flanger, reverb; // levels of the effects switched on
    QString dsp;
    QList<QPair<int, float>> dspControls;
    std::optional<int> balance;
};

void addShapingOptions(QCommandLineParser& parser);
// False with a reason for a value out of range or not a number.
bool readShapingOptions(const QCommandLineParser& parser, ShapingOptions& out, QString* error);
// Before the first open: the ten bands (loadDefaultBands) with the given gains, the effects and
// their levels, the balance and the DSP plug-in. False when the plug-in cannot be loaded.
bool applyShapingOptions(const ShapingOptions& options, Equalizer& eq, PlayerEffects& fx,
                         QString* error);

} // namespace korvex
