// The reference profile the spectrum normalises each FFT bin against.
#pragma once
#include "visual/vis_source.h"

namespace korvex {

extern const SpectrumBinsArray kSpectrumReferenceProfile;

} // namespace korvex
