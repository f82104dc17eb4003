// The reference profile the spectrum normalises each FFT bin against.
#pragma once
#include "visual/spectrum_source.h"

namespace korvex {

extern const SpectrumBinsArray kSpectrumReferenceProfile;

} // namespace korvex
