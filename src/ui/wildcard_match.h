// The search patterns of the library and playlist pages and the find-next search: "*" matches
// any run of characters, "?" any one character and "[...]" one character of a set ("[a-d]"
// ranges, "[!...]" negation). A "[" without its "]" stands for itself, so a search for "[live"
// finds the text "[live".
#pragma once
#include <QString>
#include <QStringView>

namespace korvex {

// True when the whole of `text` matches `mask`. Letter case counts: callers upper-case both.
bool matchesMask(QStringView text, QStringView mask);

// The pattern a search text becomes: "*" + the text in upper case + "*".
QString searchMask(const QString& query);

} // namespace korvex
