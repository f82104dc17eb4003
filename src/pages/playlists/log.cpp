/*
 * Defines the playlist pages' logging category, named korvex.pages.playlists.
 */
#include "pages/playlists/log.h"

Q_LOGGING_CATEGORY(lcPlaylistPages, "korvex.pages.playlists")
