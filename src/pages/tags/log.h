// Logging category of the tag editor's pages.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTagPages)
