// Small text helpers shared by every list format of the player.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// Cuts a line at a separator: n separators give n + 1 fields, an empty line one empty field,
// two adjacent separators an empty field between them.
QStringList SplitFields(const QString& line, QChar separator = u'|');
QStringList SplitFields(const QString& line, const QString& separator);

// Deletes every "|" from a value that is about to be joined into a "|" line.
QString StripBar(QString value);
// Joins values with "|" after deleting "|" from each.
QString JoinFields(const QStringList& values);

// Seconds to "m:s", neither padded: 185 -> "3:5", 3600 -> "60:0".
QString VKtime(int seconds);

// Seconds (rounded half to even) to "mm:ss" below one hour, "h:mm:ss" from one hour.
QString FormatSeconds(double seconds);

} // namespace korvex
