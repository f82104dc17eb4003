// Logging category of the lyrics window.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLyricsPages)
