// A plain event log of what the player does with hand-offs, commands and its start and end,
// written only when KORVEX_EVENT_LOG names a file. It lets scripts and the end-to-end tests
// watch a running player from outside; each line is "<pid> <event>".
#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace korvex::trace {

bool enabled();
void event(const QString& text);

// Once, after the first paint of `widget` for which `detail` returns a non-null text, writes
// "<name> painted <detail> at <ms since the epoch>": start-up benchmarks take the moment a page
// first showed its content from this. Nothing is watched while the log is off.
void firstPaint(QWidget* widget, const QString& name, std::function<QString()> detail);

} // namespace korvex::trace
