/*
 * Defines the lyrics window's logging category "korvex.pages.lyrics".
 */
#include "pages/lyrics/log.h"

Q_LOGGING_CATEGORY(lcLyricsPages, "korvex.pages.lyrics")
