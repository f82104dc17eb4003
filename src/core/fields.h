// Small text helpers shared by every list format of the player.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// Cuts a line at a separator: n separators give n + 1 fields, an empty line one empty field,
// two adjacent separators an empty field between them.
QStringList SplitFields(const QString& line, QChar separator = u'|');
QStringList SplitFields(const QString& line, const QString& separator);

// Deletes CR and LF from a value that is about to become part of one line of a list: a line
// break inside it would split the line in two.
QString StripLineBreaks(QString value);
// Whether a value holds a CR or LF. A path that does cannot be stored in a line list.
bool HoldsLineBreak(const QString& value);

// Deletes every "|" and every line break from a value that is about to be joined into a "|"
// line.
QString StripBar(QString value);
// Joins values with "|" after deleting "|" and line breaks from each.
QString JoinFields(const QStringList& values);

// Seconds to "m:s", neither padded: 185 -> "3:5", 3600 -> "60:0".
QString VKtime(int seconds);

// Seconds (rounded half to even) to "mm:ss" below one hour, "h:mm:ss" from one hour.
QString FormatSeconds(double seconds);

} // namespace korvex
