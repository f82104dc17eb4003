/*
 * Defines the lcVideo logging category that the video pages warn through.
 */
#include "pages/video/log.h"

Q_LOGGING_CATEGORY(lcVideo, "korvex.video")
