// The launch code's entry for the update modes: builds the window and the flow, runs the
// event loop and returns the exit code. Needs a QApplication.
#pragma once
#include "update/update_flow.h"

namespace korvex {

int runUpdateMode(UpdateMode mode);

} // namespace korvex
