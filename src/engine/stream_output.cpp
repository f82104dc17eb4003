/*
 * Defines the abstract output's virtual destructor out of line, with default behaviour.
 */
#include "engine/stream_output.h"

namespace korvex {

StreamOutput::~StreamOutput() = default;

} // namespace korvex
