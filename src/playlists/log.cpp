/*
 * Defines the playlists logging category under the name "korvex.playlists".
 */
#include "playlists/log.h"

Q_LOGGING_CATEGORY(lcPlaylists, "korvex.playlists")
