// Logging category of the video, slideshow and visualisation pages.
#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVideo)
