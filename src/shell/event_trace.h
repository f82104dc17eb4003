// A plain event log of what the player does with hand-offs, commands and its start and end,
// written only when KORVEX_EVENT_LOG names a file. It lets scripts and the end-to-end tests
// watch a running player from outside; each line is "<pid> <event>".
#pragma once
#include <QString>

namespace korvex::trace {

bool enabled();
void event(const QString& text);

} // namespace korvex::trace
