/*
 * Registers the sound-shaping command-line options on a QCommandLineParser, reads their values
 * into a ShapingOptions with range checks, and applies that result to an Equalizer and
 * PlayerEffects. The options must be added before the parser processes the arguments.
 * readShapingOptions then fills a fresh ShapingOptions and stops at the first bad value, and
 * applyShapingOptions uses what it produced. An effect is switched on by either its flag or its
 * level option, and an unset effect or balance stays empty rather than zero.
 */
#include "engine/equalizer/shaping_options.h"

namespace korvex {

namespace {

const QString kEq = QStringLiteral("eq");
const QString kEcho = QStringLiteral("echo");
const QString kFlanger = QStringLiteral("flanger");
const QString kReverb = QStringLiteral("reverb");
const QString kEchoLevel = QStringLiteral("echo-level");
const QString kFlangerLevel = QStringLiteral("flanger-level");
const QString kReverbLevel = QStringLiteral("reverb-level");
const QString kDsp = QStringLiteral("dsp");
const QString kDspControl = QStringLiteral("dsp-control");
const QString kBalance = QStringLiteral("balance");

// The levels the shipped effect settings start with.
constexpr int kDefaultEcho = 30, kDefaultFlanger = 250, kDefaultReverb = -20;

// Parses the trimmed text as an int and accepts it only within lo..hi inclusive; out is written
// even when the check fails, so " 70 " against 0..60 leaves out at 70 and returns false.
bool intIn(const QString& text, int lo, int hi, int& out) {
    bool ok = false;
    out = text.trimmed().toInt(&ok);
    return ok && out >= lo && out <= hi;
}

} // namespace

void addShapingOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {kEq, QStringLiteral("Band gain, e.g. 1000:6 (repeatable)."), QStringLiteral("HZ:DB")},
        {kEcho, QStringLiteral("Echo on.")},
        {kFlanger, QStringLiteral("Flanger on.")},
        {kReverb, QStringLiteral("Reverb on.")},
        {kEchoLevel, QStringLiteral("Echo level 0..60 (switches it on)."), QStringLiteral("N")},
        {kFlangerLevel, QStringLiteral("Flanger level 0..500 (switches it on)."), QStringLiteral("N")},
        {kReverbLevel, QStringLiteral("Reverb mix -96..0 dB (switches it on)."), QStringLiteral("DB")},
        {kDsp, QStringLiteral("LADSPA plug-in zunosys/dsp/NAME.so."), QStringLiteral("NAME")},
        {kDspControl, QStringLiteral("Plug-in control, e.g. 0:-6 (repeatable)."), QStringLiteral("I:VALUE")},
        {kBalance, QStringLiteral("Balance -100 (left) .. 100 (right)."), QStringLiteral("N")},
    });
}

bool readShapingOptions(const QCommandLineParser& parser, ShapingOptions& out, QString* error) {
    // Stores the reason only when the caller passed somewhere to put it, then returns false so
    // each check can return its result directly.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Resets first so nothing from an earlier read survives; on failure out keeps whatever was
    // filled before the bad value.
    out = {};
    for (const QString& v : parser.values(kEq)) {
        const QStringList parts = v.split(u':');
        int hz = 0, db = 0;
        // Each --eq value must split into exactly two fields: 1000:6 gives (1000, 6), while
        // 1000:20 or a bare 1000 fails.
        if (parts.size() != 2 || !intIn(parts[0], 1, 100000, hz) || !intIn(parts[1], -15, 15, db))
            return fail(QStringLiteral("--eq takes HZ:DB with DB in -15..15, not \"%1\"").arg(v));
        out.bands.append({hz, db});
    }
    // Holds references to the option names and to the field of out that each effect fills, so one
    // loop handles echo, flanger and reverb with their own ranges and default levels.
    struct Fx {
        const QString& flag;
        const QString& level;
        std::optional<int>& into;
        int lo, hi, def;
    } effects[] = {{kEcho, kEchoLevel, out.echo, 0, 60, kDefaultEcho},
                   {kFlanger, kFlangerLevel, out.flanger, 0, 500, kDefaultFlanger},
                   {kReverb, kReverbLevel, out.reverb, -96, 0, kDefaultReverb}};
    for (Fx& e : effects) {
        int level = e.def;
        // A level replaces the default only when it parses and is in range: --echo-level 45 gives
        // echo 45, and --echo alone gives 30.
        if (parser.isSet(e.level) && !intIn(parser.value(e.level), e.lo, e.hi, level))
            return fail(QStringLiteral("--%1 takes %2..%3").arg(e.level).arg(e.lo).arg(e.hi));
        if (parser.isSet(e.flag) || parser.isSet(e.level))
            e.into = level;
    }
    out.dsp = parser.value(kDsp);
    for (const QString& v : parser.values(kDspControl)) {
        const QStringList parts = v.split(u':');
        int index = 0;
        bool ok = false;
        // The value is parsed only when there are two fields; otherwise ok stays false and the
        // check below fails.
        const float value = parts.size() == 2 ? parts[1].toFloat(&ok) : 0.0f;
        // The index must be 0..1000; the value may be any float, e.g. 0:-6 gives (0, -6.0).
        if (parts.size() != 2 || !intIn(parts[0], 0, 1000, index) || !ok)
            return fail(QStringLiteral("--dsp-control takes INDEX:VALUE, not \"%1\"").arg(v));
        out.dspControls.append({index, value});
    }
    if (parser.isSet(kBalance)) {
        int b = 0;
        if (!intIn(parser.value(kBalance), -100, 100, b))
            return fail(QStringLiteral("--balance takes -100..100"));
        out.balance = b;
    }
    return true;
}

bool applyShapingOptions(const ShapingOptions& options, Equalizer& eq, PlayerEffects& fx,
                         QString* error) {
    // Restores the default bands first, so bands from earlier calls do not remain; addBand comes
    // before setBandGain so the frequency has a band to take the gain.
    eq.loadDefaultBands();
    for (const auto& [hz, db] : options.bands) {
        eq.addBand(hz);
        eq.setBandGain(hz, db);
    }
    // An effect is on exactly when its optional holds a level; an effect that is off gets level 0.
    fx.echoOn = options.echo.has_value();
    fx.flangerOn = options.flanger.has_value();
    fx.reverbOn = options.reverb.has_value();
    fx.echoLevel = options.echo.value_or(0);
    fx.flangerLevel = options.flanger.value_or(0);
    fx.reverbLevel = options.reverb.value_or(0);
    eq.setBalance(options.balance.value_or(0));
    // Controls are applied only after a named plug-in has loaded, so --dsp-control without --dsp
    // is ignored.
    if (!options.dsp.isEmpty()) {
        fx.dspName = options.dsp;
        if (!fx.loadDsp()) {
            if (error)
                *error = fx.dspError();
            return false;
        }
        for (const auto& [index, value] : options.dspControls) {
            // The first control the plug-in rejects stops the loop; controls set before it stay
            // set.
            if (!fx.setDspControl(index, value)) {
                if (error)
                    *error = QStringLiteral("the plug-in has no control %1").arg(index);
                return false;
            }
        }
    }
    return true;
}

} // namespace korvex
