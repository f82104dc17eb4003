// Logging category of the scrobbling pages.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScrobblePages)
