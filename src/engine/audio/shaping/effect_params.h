// Parameter records of the channel effects. Field meanings, ranges and defaults follow the
// effect records the player was written against (the DirectX-style echo, flanger and
// "waves reverb", and the peaking-equalizer band), so stored levels keep their meaning.
#pragma once
#include "engine/audio/audio_types.h"

#include <variant>

namespace korvex::audio {

enum class EffectType : int {
    Echo = 3,
    Flanger = 4,
    Reverb = 8,
    PeakEq = 0x10004,
    Plugin = 0x7fff0000, // a LADSPA plug-in run as a channel effect
};

constexpr int kMaxBands = 64;

// One band of the peaking equalizer. `band` picks the band a set or get addresses; bands
// are created on first use.
struct PeakEqParams {
    int band = 0;
    float bandwidth = 1.0f; // octaves; has priority over q when not 0
    float q = 0.0f;         // used when bandwidth is 0
    float center = 1000.0f; // Hz; a band at or above half the rate is bypassed
    float gain = 0.0f;      // dB, -30 … 30
    int channel = -1;       // -1 every channel, otherwise the channel index (0 = left)
};

struct EchoParams {
    float wetDryMix = 50.0f;   // per cent of the echo in the output, 0 … 100
    float feedback = 50.0f;    // per cent fed back into the delay, 0 … 100
    float leftDelay = 500.0f;  // ms, 1 … 2000
    float rightDelay = 500.0f; // ms, 1 … 2000
    bool panDelay = false;     // every repeat swaps sides
};

struct FlangerParams {
    float wetDryMix = 50.0f;  // per cent, 0 … 100
    float depth = 100.0f;     // per cent of the delay the sweep covers, 0 … 100
    float feedback = -50.0f;  // per cent, -99 … 99
    float frequency = 0.25f;  // sweep rate in Hz, 0 … 10
    int waveform = 1;         // 0 triangle, 1 sine
    float delay = 2.0f;       // ms, 0 … 4
    int phase = 2;            // right sweep against left: 0 -180°, 1 -90°, 2 0°, 3 90°, 4 180°
};

struct ReverbParams {
    float inGain = 0.0f;             // dB, -96 … 0
    float reverbMix = 0.0f;          // dB of the reverberation in the output, -96 … 0
    float reverbTime = 1000.0f;      // ms to decay by 60 dB, 0.001 … 3000
    float highFreqRtRatio = 0.001f;  // decay time of high frequencies against reverbTime, 0.001 … 0.999
};

using EffectParams = std::variant<PeakEqParams, EchoParams, FlangerParams, ReverbParams>;

// Range checks of the records; a record out of range is refused whole.
bool isValid(const PeakEqParams& p);
bool isValid(const EchoParams& p);
bool isValid(const FlangerParams& p);
bool isValid(const ReverbParams& p);

// Set and get of an effect whose parameters are one record type: a record of another type is
// the wrong type, a record out of range is refused whole.
template <typename P>
Error takeParams(const EffectParams& in, P& out) {
    const auto* p = std::get_if<P>(&in);
    if (!p)
        return kErrorIllType;
    if (!isValid(*p))
        return kErrorIllParam;
    out = *p;
    return kOk;
}
template <typename P>
Error giveParams(const P& current, EffectParams& out) {
    if (!std::holds_alternative<P>(out))
        return kErrorIllType;
    out = current;
    return kOk;
}

} // namespace korvex::audio
