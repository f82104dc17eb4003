/*
 * Turns a balance value into a left and a right gain and scales interleaved stereo frames by them;
 * any other channel count passes through unchanged.
 */
#include "engine/audio/shaping/pan.h"

#include <algorithm>
#include <cmath>

namespace korvex::audio {

PanGains panGains(float pan) {
    if (!std::isfinite(pan))
        pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Pan 0.25 gives left 0.75 and right 1.0.
    return {pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f};
}

void applyPan(float* samples, int frames, int channels, float pan) {
    if (channels != 2 || frames <= 0)
        return;
    const PanGains g = panGains(pan);
    if (g.left == 1.0f && g.right == 1.0f)
        return;
    for (int f = 0; f < frames; ++f) {
        samples[2 * f] *= g.left;
        samples[2 * f + 1] *= g.right;
    }
}

} // namespace korvex::audio
