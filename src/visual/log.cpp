/*
 * Defines the lcVisual category, named "korvex.visual", that the header declares.
 */
#include "visual/log.h"

Q_LOGGING_CATEGORY(lcVisual, "korvex.visual")
