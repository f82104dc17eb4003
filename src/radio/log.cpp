/*
 * Defines lcRadio, named "korvex.radio" for logging filter rules.
 */
#include "radio/log.h"

Q_LOGGING_CATEGORY(lcRadio, "korvex.radio")
