/*
 * Defines the scrobbling pages' logging category, filtered by the name korvex.pages.scrobble.
 */
#include "pages/scrobble/log.h"

Q_LOGGING_CATEGORY(lcScrobblePages, "korvex.pages.scrobble")
