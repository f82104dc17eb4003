/*
 * Defines the abstract video output's virtual destructor out of line.
 */
#include "playback/video_output.h"

namespace korvex {

VideoOutput::~VideoOutput() = default;

} // namespace korvex
