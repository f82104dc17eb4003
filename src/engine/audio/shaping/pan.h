// Balance of a stereo channel: -1 keeps only the left side, 1 only the right, 0 both at
// full level; the side away from the pan is lowered linearly. Other layouts are untouched.
#pragma once

namespace korvex::audio {

struct PanGains {
    float left = 1.0f;
    float right = 1.0f;
};
PanGains panGains(float pan);
void applyPan(float* samples, int frames, int channels, float pan);

} // namespace korvex::audio
