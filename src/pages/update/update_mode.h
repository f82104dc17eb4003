// The launch code's entry for the update modes: builds the window and the flow, runs the
// event loop and returns the exit code. Needs a QApplication.
#pragma once
#include "update/update_flow.h"

class QWidget;

namespace korvex {

int runUpdateMode(UpdateMode mode);

// The update link (`Label137`): asks main text 264 and on Yes starts the updater, which on
// this system is the executable's own download mode. False when the user declines or the
// program cannot be started.
bool askAndStartUpdater(QWidget* parent);

} // namespace korvex
