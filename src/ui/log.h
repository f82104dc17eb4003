// Logging category of the widget helpers shared by the windowed layers.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
