// The launch code's entry for the update modes: builds the window and the flow, runs the
// event loop and returns the exit code. Needs a QApplication.
#pragma once
#include "update/update_flow.h"

class QWidget;

namespace korvex {

int runUpdateMode(UpdateMode mode);

// The update link (`Label137`) asks main text 264 first; true on Yes. The caller then starts the
// check the user asked for ("update1"): it tests whether a package is there, offers it, and
// says so when there is none, rather than downloading blindly.
bool askForUpdateCheck(QWidget* parent);

} // namespace korvex
