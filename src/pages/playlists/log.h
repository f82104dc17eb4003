// Logging category of the playlist pages.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlaylistPages)
