/*
 * Defines the core logging category "korvex.core", declared in log.h.
 */
#include "core/log.h"

Q_LOGGING_CATEGORY(lcCore, "korvex.core")
