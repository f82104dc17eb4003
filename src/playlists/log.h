// Logging category of the playlists folder.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlaylists)
