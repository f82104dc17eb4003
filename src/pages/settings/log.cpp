/*
 * Defines the settings pages' logging category, filtered by the name korvex.pages.settings.
 */
#include "pages/settings/log.h"

Q_LOGGING_CATEGORY(lcSettingsPages, "korvex.pages.settings")
