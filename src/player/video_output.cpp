/*
 * VideoOutput's destructor is the compiler-generated default.
 */
#include "player/video_output.h"

namespace korvex {

VideoOutput::~VideoOutput() = default;

} // namespace korvex
