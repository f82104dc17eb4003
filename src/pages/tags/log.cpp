/*
 * Defines the tag pages' logging category, named "korvex.pages.tags".
 */
#include "pages/tags/log.h"

Q_LOGGING_CATEGORY(lcTagPages, "korvex.pages.tags")
