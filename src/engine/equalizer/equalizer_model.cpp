/*
 * Holds the state of the equalizer and effects pages and turns each change into calls on the
 * Equalizer (band gains, balance) and PlayerEffects (switches, levels, DSP plug-in). start must
 * run first: it loads the default bands, reads both settings lists and pads them, then pushes
 * sliders and switches into the sound. Slider positions, levels and switches are written back into
 * the two positional lists, and save stores them in the eq folder. Presets are extra band lists
 * saved under their name, and a 2 s timer keeps a started DSP plug-in on whatever channel is open.
 */
#include "engine/equalizer/equalizer_model.h"

#include "core/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace korvex {

namespace {
constexpr int kBandHz[EqualizerModel::kBands] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
const QString kEqFile = QStringLiteral("eq/eqdef.ini");
const QString kEfFile = QStringLiteral("eq/efdef.ini");

// Trims before parsing so padded lines still read as numbers; ok reports whether parsing
// succeeded.
int toInt(const QString& text, bool* ok) { return text.trimmed().toInt(ok); }
} // namespace

int EqualizerModel::bandHz(int index) { return index >= 0 && index < kBands ? kBandHz[index] : -1; }

EqualizerModel::EqualizerModel(Equalizer& eq, PlayerEffects& effects, QObject* parent)
    : QObject(parent), eqz_(eq), fx_(effects) {
    dspTimer_.setInterval(2000);
    // attachDsp does nothing while the plug-in is already on the current channel, so a tick only
    // matters after a new channel has opened.
    connect(&dspTimer_, &QTimer::timeout, this, [this] { fx_.attachDsp(); });
}

void EqualizerModel::ensureLines() {
    // Pads the band list to ten lines of '0' and the effect list to seven, taking each missing
    // effect line from the shipped defaults at the same position, so later reads and the lines[i]
    // writes in save stay in range.
    QStringList eqLines = eq_.lines();
    while (eqLines.size() < kBands)
        eqLines.append(QStringLiteral("0"));
    eq_.setLines(eqLines);
    QStringList efLines = ef_.lines();
    const QStringList shipped = shippedDefaultLines(kEfFile);
    while (efLines.size() < EffectLine::Count)
        efLines.append(efLines.size() < shipped.size() ? shipped.at(efLines.size()) : QStringLiteral("0"));
    ef_.setLines(efLines);
}

void EqualizerModel::start() {
    // Bands first: setBandGain ignores frequencies the equalizer does not hold, so the slider
    // gains set below would otherwise be lost.
    eqz_.loadDefaultBands();
    // Missing files are not created here; the save routine writes both.
    eq_.load(ProgramFolder::file(kEqFile), shippedDefaultLines(kEqFile));
    ef_.load(ProgramFolder::file(kEfFile), shippedDefaultLines(kEfFile));
    ensureLines();
    setBarsFromList();

    bool ok = false;
    // An unreadable level becomes 0, and a readable one is clamped; for example, an echo line of
    // 90 gives 60.
    const int fl = toInt(ef_.value(EffectLine::FlangerLevel), &ok);
    flangerLevel_ = ok ? std::clamp(fl, levelMin(SoundEffect::Flanger), levelMax(SoundEffect::Flanger)) : 0;
    const int el = toInt(ef_.value(EffectLine::EchoLevel), &ok);
    echoLevel_ = ok ? std::clamp(el, levelMin(SoundEffect::Echo), levelMax(SoundEffect::Echo)) : 0;
    const int rl = toInt(ef_.value(EffectLine::ReverbLevel), &ok);
    reverbLevel_ = ok ? std::clamp(rl, levelMin(SoundEffect::Reverb), levelMax(SoundEffect::Reverb)) : 0;
    copyLevels();

    const std::pair<int, SoundEffect> switches[] = {{EffectLine::FlangerOn, SoundEffect::Flanger},
                                                    {EffectLine::EchoOn, SoundEffect::Echo},
                                                    {EffectLine::ReverbOn, SoundEffect::Reverb}};
    for (const auto& [line, e] : switches) {
        // Only switches that are on call applyEffects, once each; those that are off keep the
        // false they were constructed with.
        if (!ef_.flag(line))
            continue;
        (e == SoundEffect::Flanger ? flangerOn_ : e == SoundEffect::Echo ? echoOn_ : reverbOn_) = true;
        (e == SoundEffect::Flanger ? fx_.flangerOn : e == SoundEffect::Echo ? fx_.echoOn : fx_.reverbOn) = true;
        fx_.applyEffects();
    }

    eqOn_ = ef_.flag(EffectLine::EqualizerOn);
    // setBarsFromList has already applied the slider gains, so an equalizer saved as off gets all
    // ten gains zeroed again.
    if (!eqOn_) {
        for (int i = 0; i < kBands; ++i)
            eqz_.setBandGain(kBandHz[i], 0);
    }
    refreshPresets();
    refreshDspList();
    Q_EMIT barsChanged();
    Q_EMIT effectsChanged();
}

bool EqualizerModel::save(QString* error) {
    // Indexing up to kBands relies on start having padded the list to ten lines.
    QStringList lines = eq_.lines();
    for (int i = 0; i < kBands; ++i)
        lines[i] = QString::number(bars_[static_cast<size_t>(i)]);
    eq_.setLines(lines);
    ef_.setValue(EffectLine::FlangerLevel, QString::number(flangerLevel_));
    ef_.setValue(EffectLine::EchoLevel, QString::number(echoLevel_));
    ef_.setValue(EffectLine::ReverbLevel, QString::number(reverbLevel_));
    QDir().mkpath(ProgramFolder::file(QStringLiteral("eq")));
    const bool a = eq_.save(ProgramFolder::file(kEqFile), error);
    // The error pointer goes to the second save only when the first succeeded, so the first
    // failure's message is the one kept; both files are still attempted.
    const bool b = ef_.save(ProgramFolder::file(kEfFile), a ? error : nullptr);
    return a && b;
}

int EqualizerModel::bar(int index) const {
    return index >= 0 && index < kBands ? bars_[static_cast<size_t>(index)] : 0;
}

void EqualizerModel::setBar(int index, int position) {
    if (index < 0 || index >= kBands)
        return;
    // Example: position -5 (above the middle) gives +5 dB, and 20 is clamped to 15 and gives -15
    // dB.
    position = std::clamp(position, kSliderMin, kSliderMax);
    bars_[static_cast<size_t>(index)] = position;
    // The top of the slider is +15 dB. A moved slider sounds at once, even with the
    // equalizer switched off.
    eqz_.setBandGain(kBandHz[index], -position);
    Q_EMIT barsChanged();
}

void EqualizerModel::setBarsFromList() {
    for (int i = 0; i < kBands; ++i) {
        bool ok = false;
        const int v = toInt(eq_.value(i), &ok);
        setBar(i, ok ? v : 0);
    }
}

void EqualizerModel::setEqualizerOn(bool on) {
    eqOn_ = on;
    for (int i = 0; i < kBands; ++i)
        eqz_.setBandGain(kBandHz[i], on ? -bars_[static_cast<size_t>(i)] : 0);
    ef_.setFlag(EffectLine::EqualizerOn, on);
    Q_EMIT effectsChanged();
}

bool EqualizerModel::effectOn(SoundEffect e) const {
    return e == SoundEffect::Flanger ? flangerOn_ : e == SoundEffect::Echo ? echoOn_ : reverbOn_;
}

void EqualizerModel::setEffectOn(SoundEffect e, bool on) {
    // The levels are copied first so an effect added now starts at the current level.
    copyLevels();
    switch (e) {
    case SoundEffect::Flanger:
        flangerOn_ = fx_.flangerOn = on;
        ef_.setFlag(EffectLine::FlangerOn, on);
        break;
    case SoundEffect::Echo:
        echoOn_ = fx_.echoOn = on;
        ef_.setFlag(EffectLine::EchoOn, on);
        break;
    case SoundEffect::Reverb:
        reverbOn_ = fx_.reverbOn = on;
        ef_.setFlag(EffectLine::ReverbOn, on);
        break;
    }
    fx_.applyEffects();
    Q_EMIT effectsChanged();
}

int EqualizerModel::level(SoundEffect e) const {
    return e == SoundEffect::Flanger ? flangerLevel_ : e == SoundEffect::Echo ? echoLevel_ : reverbLevel_;
}

// Flanger 0 … 500, echo 0 … 60, reverb -96 … 0.
int EqualizerModel::levelMin(SoundEffect e) { return e == SoundEffect::Reverb ? -96 : 0; }
int EqualizerModel::levelMax(SoundEffect e) {
    return e == SoundEffect::Flanger ? 500 : e == SoundEffect::Echo ? 60 : 0;
}

void EqualizerModel::setLevel(SoundEffect e, int value) {
    // Clamped before storing, then copied into PlayerEffects and written into the effects already
    // on the channel.
    value = std::clamp(value, levelMin(e), levelMax(e));
    (e == SoundEffect::Flanger ? flangerLevel_ : e == SoundEffect::Echo ? echoLevel_ : reverbLevel_) = value;
    copyLevels();
    fx_.updateEffectLevels();
    Q_EMIT effectsChanged();
}

void EqualizerModel::copyLevels() {
    fx_.echoLevel = echoLevel_;
    fx_.flangerLevel = flangerLevel_;
    fx_.reverbLevel = reverbLevel_;
}

void EqualizerModel::setBalancePosition(int position) {
    // Example: position 7 gives a balance of 70, which the equalizer turns into a pan of 0.7; 12
    // is clamped to 10.
    balance_ = std::clamp(position, -10, 10);
    eqz_.setBalance(balance_ * 10);
}

bool EqualizerModel::isValidPresetName(const QString& name) {
    // Blank names, '.' and '..' cannot name a preset file inside 'eq/'.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
}

bool EqualizerModel::savePreset(const QString& name, QString* error) {
    // An empty name fails without setting error; any other invalid name gets the message.
    if (name.isEmpty())
        return false;
    if (!isValidPresetName(name)) {
        if (error)
            *error = QStringLiteral("A preset name cannot contain folder separators");
        return false;
    }
    // The current slider positions go into the band list, which is then written under the preset
    // name; the same list is what a later save writes to eqdef.ini.
    QStringList lines = eq_.lines();
    for (int i = 0; i < kBands; ++i)
        lines[i] = QString::number(bars_[static_cast<size_t>(i)]);
    eq_.setLines(lines);
    QDir().mkpath(ProgramFolder::file(QStringLiteral("eq")));
    // An existing preset of that name is overwritten.
    if (!eq_.save(ProgramFolder::file(QStringLiteral("eq/") + name + QStringLiteral(".#")), error))
        return false;
    refreshPresets();
    return true;
}

bool EqualizerModel::loadPreset(const QString& name) {
    if (!isValidPresetName(name))
        return false;
    PositionalList preset;
    // A missing or unreadable preset leaves the sliders and the band list unchanged.
    if (!preset.load(ProgramFolder::file(QStringLiteral("eq/") + name + QStringLiteral(".#"))))
        return false;
    QStringList lines = preset.lines();
    while (lines.size() < kBands)
        lines.append(QStringLiteral("0"));
    preset.setLines(lines);
    // The padded preset replaces the band list, then the sliders, and through them the gains,
    // follow it.
    eq_ = preset;
    setBarsFromList();
    return true;
}

void EqualizerModel::resetSliders() {
    // Balance and sliders go to the middle; nothing is saved.
    setBalancePosition(0);
    for (int i = 0; i < kBands; ++i)
        setBar(i, 0);
}

void EqualizerModel::refreshPresets() {
    const QDir dir(ProgramFolder::file(QStringLiteral("eq")));
    QStringList names;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.#")}, QDir::Files, QDir::Name))
        names.append(fi.fileName().chopped(2));
    presets_ = names;
    Q_EMIT presetsChanged();
}

void EqualizerModel::refreshDspList() {
    const QDir dir(ProgramFolder::file(QStringLiteral("zunosys/dsp")));
    QStringList names;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
        names.append(fi.fileName().chopped(3));
    dspNames_ = names;
}

bool EqualizerModel::dspStart(const QString& name) {
    fx_.dspName = name;
    // loadDsp keeps a library that is already loaded, so a different name takes effect only after
    // dspStop.
    if (!fx_.loadDsp())
        return false;
    // The plug-in processes the current item at once, not only after the first tick.
    fx_.attachDsp();
    dspTimer_.start();
    Q_EMIT dspStateChanged(true);
    return true;
}

void EqualizerModel::dspStop() {
    // The timer stops first so no tick re-attaches the plug-in while stopDsp unloads it.
    dspTimer_.stop();
    fx_.stopDsp();
    Q_EMIT dspStateChanged(false);
}

} // namespace korvex
