/*
 * Defines korvex.update, the logging category of the update code's warnings and progress.
 */
#include "update/log.h"

Q_LOGGING_CATEGORY(lcUpdate, "korvex.update")
