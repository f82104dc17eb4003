/*
 * Matches text against the search wildcards: matchesMask walks text and mask together and
 * backtracks to the last "*", handing each "[" to matchSet, which says whether the character is in
 * the set and where the mask goes on. searchMask wraps an upper-cased query in "*" so that it
 * matches anywhere in an upper-cased text.
 */
#include "ui/wildcard_match.h"

namespace korvex {
namespace {

// Matches one set starting at mask[at] == '['. Returns the index after the closing "]", or -1
// when the set is not closed (the "[" is then an ordinary character).
qsizetype matchSet(QStringView mask, qsizetype at, QChar c, bool* matched) {
    qsizetype i = at + 1;
    bool negate = false;
    if (i < mask.size() && mask[i] == u'!') {
        negate = true;
        ++i;
    }
    bool hit = false;
    // A "]" straight after "[" or "[!" is a member of the set rather than its end, so "[]a]" is
    // the set of "]" and "a".
    bool first = true;
    for (; i < mask.size(); ++i) {
        const QChar m = mask[i];
        if (m == u']' && !first) {
            *matched = hit != negate;
            return i + 1;
        }
        first = false;
        // A "-" just before the closing "]" is a literal, so "[a-]" holds "a" and "-".
        if (i + 2 < mask.size() && mask[i + 1] == u'-' && mask[i + 2] != u']') {
            if (c >= m && c <= mask[i + 2])
                hit = true;
            i += 2;
        } else if (c == m) {
            hit = true;
        }
    }
    return -1;
}

} // namespace

bool matchesMask(QStringView text, QStringView mask) {
    // Greedy walk with one backtrack point: the last "*" seen and where the text stood then.
    qsizetype t = 0, m = 0;
    qsizetype starMask = -1, starText = 0;
    while (t < text.size()) {
        if (m < mask.size()) {
            const QChar mc = mask[m];
            if (mc == u'*') {
                starMask = ++m;
                starText = t;
                continue;
            }
            if (mc == u'?') {
                ++m;
                ++t;
                continue;
            }
            if (mc == u'[') {
                bool matched = false;
                const qsizetype next = matchSet(mask, m, text[t], &matched);
                if (next >= 0) {
                    if (matched) {
                        m = next;
                        ++t;
                        continue;
                    }
                } else if (text[t] == mc) {
                    ++m;
                    ++t;
                    continue;
                }
            } else if (text[t] == mc) {
                ++m;
                ++t;
                continue;
            }
        }
        if (starMask < 0)
            return false;
        // Retry the mask just after the last "*", with that "*" taking one more character of the
        // text: for "*B?" against "ABC" the first try fails at "A" and the second matches "BC".
        m = starMask;
        t = ++starText;
    }
    // Trailing "*"s match an empty rest, so "AB*" matches "AB".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

QString searchMask(const QString& query) {
    return QLatin1Char('*') + query.toUpper() + QLatin1Char('*');
}

} // namespace korvex
