/*
 * Defines the online folder's logging category, "korvex.online", for filter rules.
 */
#include "online/log.h"

Q_LOGGING_CATEGORY(lcOnline, "korvex.online")
