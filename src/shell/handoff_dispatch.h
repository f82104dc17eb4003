// The running player's handling of a hand-off: each code of the table acts alone; any other
// text is a file or folder to open.
#pragma once
#include "core/platform/handoff_record.h"
#include "shell/shell_commands.h"

namespace korvex {

// Whether `path` is the file this process runs (links and relative parts resolved).
bool isOwnProgram(const QString& path);

void dispatchHandoff(const HandoffRecord& record, ShellCommands& shell);

} // namespace korvex
