/*
 * Defines the hub's logging category, named korvex.hub, declared in log.h.
 */
#include "pages/hub/log.h"

Q_LOGGING_CATEGORY(lcHub, "korvex.hub")
