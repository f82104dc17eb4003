/*
 * Defines the shell's logging category under the name korvex.shell.
 */
#include "shell/log.h"

Q_LOGGING_CATEGORY(lcShell, "korvex.shell")
