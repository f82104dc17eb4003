/*
 * Range checks behind takeParams(): a record is accepted only when every field lies in its closed
 * range and every float is finite.
 */
#include "engine/audio/shaping/effect_params.h"

#include <cmath>

namespace korvex::audio {

namespace {
// isfinite comes first so that infinities are refused, along with NaN, which fails every
// comparison anyway.
bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
} // namespace

bool isValid(const PeakEqParams& p) {
    if (p.band < 0 || p.band >= kMaxBands || p.channel < -1)
        return false;
    if (!inRange(p.center, 1.0f, 1.0e6f) || !inRange(p.gain, -30.0f, 30.0f))
        return false;
    // A non-zero bandwidth decides alone and q is not checked. Only a bandwidth of exactly 0 makes
    // q count, so bandwidth 0 with q 0 is refused.
    if (p.bandwidth != 0.0f)
        return inRange(p.bandwidth, 0.01f, 10.0f);
    return inRange(p.q, 0.01f, 100.0f);
}

bool isValid(const EchoParams& p) {
    return inRange(p.wetDryMix, 0, 100) && inRange(p.feedback, 0, 100) &&
           inRange(p.leftDelay, 1, 2000) && inRange(p.rightDelay, 1, 2000);
}

bool isValid(const FlangerParams& p) {
    return inRange(p.wetDryMix, 0, 100) && inRange(p.depth, 0, 100) &&
           inRange(p.feedback, -99, 99) && inRange(p.frequency, 0, 10) &&
           (p.waveform == 0 || p.waveform == 1) && inRange(p.delay, 0, 4) && p.phase >= 0 &&
           p.phase <= 4;
}

bool isValid(const ReverbParams& p) {
    return inRange(p.inGain, -96, 0) && inRange(p.reverbMix, -96, 0) &&
           inRange(p.reverbTime, 0.001f, 3000) && inRange(p.highFreqRtRatio, 0.001f, 0.999f);
}

} // namespace korvex::audio
