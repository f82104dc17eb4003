// The tray icon's hint while the package downloads: the prefix text, the megabytes done and,
// in brackets, the megabytes in all (whole millions of bytes, rounded down).
#pragma once
#include <QString>

namespace korvex {

// `total` below 0 (the server named no size) leaves the bracket out.
QString downloadProgressHint(const QString& prefix, qint64 done, qint64 total);

} // namespace korvex
