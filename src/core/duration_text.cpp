/*
 * Converts between whole seconds and duration text. StoredDurationSeconds parses the stored colon
 * forms, DurationText(seconds) formats seconds, and the text overload chains the two, returning
 * text it cannot parse unchanged.
 */
#include "core/duration_text.h"

#include <QStringList>

namespace korvex {

QString DurationText(long long seconds) {
    if (seconds < 0)
        seconds = 0;
    // The hour part appears from 3600 s on: 3723 gives "1:02:03", while 185 gives "3:05".
    if (seconds >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60,
                                 seconds % 60);
    return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
}

long long StoredDurationSeconds(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return -1;
    const QStringList parts = text.split(u':');
    if (parts.size() > 3)
        return -1;
    long long total = 0;
    // Each part multiplies the running total by 60 before adding, so "1:2:3" gives (1·60 + 2)·60 +
    // 3 = 3723, and a lone "90" gives 90.
    for (const QString& part : parts) {
        bool ok = false;
        const long long value = part.toLongLong(&ok);
        // Digits only: a sign or a space inside a part is not a duration.
        if (!ok || part.isEmpty() || value < 0 || part.front() == u'+' || part.front() == u'-')
            return -1;
        // Refuses a running total above 2^40 before multiplying, which keeps total·60 far inside
        // long long.
        if (total > (1LL << 40))
            return -1;
        total = total * 60 + value;
    }
    return total;
}

QString DurationText(const QString& stored) {
    const long long seconds = StoredDurationSeconds(stored);
    return seconds < 0 ? stored : DurationText(seconds);
}

} // namespace korvex
