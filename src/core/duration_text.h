// The one form a duration takes on screen: "m:ss" below an hour, "h:mm:ss" from an hour.
// Lists keep their stored text ("3:5", the unpadded minutes:seconds form that list files and
// peers read); only what is shown goes through here.
#pragma once
#include <QString>

namespace korvex {

// Whole seconds to "3:05", "1:00", "1:02:03". Negative counts show as "0:00".
QString DurationText(long long seconds);

// A stored duration ("3:5", "60:0", "1:2:3" or a bare count of seconds) in the shown form.
// Text that is none of these (empty, "?", a word) comes back unchanged, so a list never loses
// what it holds.
QString DurationText(const QString& stored);

// The seconds a stored duration stands for, or -1 when it is not a duration.
long long StoredDurationSeconds(const QString& stored);

} // namespace korvex
