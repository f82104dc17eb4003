/*
 * Defines the library's logging category under the name "korvex.library".
 */
#include "library/log.h"

Q_LOGGING_CATEGORY(lcLibrary, "korvex.library")
