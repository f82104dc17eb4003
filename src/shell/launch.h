// Running the program in the mode its first argument chose: the player with its single-
// instance rule, or one of the secondary windows in a process of its own.
#pragma once
#include "shell/launch_mode.h"

#include <QStringList>

namespace korvex {

// How long a second start waits for the running player to handle its message.
constexpr int kHandoffAnswerTimeoutMs = 30000;

// `arguments` are the command line without the program. Returns the exit code.
int runPlayer(const QStringList& arguments);
int runSecondaryMode(LaunchMode mode, const QStringList& arguments);

} // namespace korvex
