/*
 * Splits and joins "|"-separated list lines and turns seconds into time text. JoinFields removes
 * every "|" and line break from each value before joining, so for one or more values, SplitFields
 * on its result gives back the same number of fields.
 */
#include "core/fields.h"

#include <cmath>

namespace korvex {

QStringList SplitFields(const QString& line, const QString& separator) {
    // An empty separator would match at every position, so the whole line comes back as one field.
    if (separator.isEmpty())
        return {line};
    QStringList out;
    qsizetype start = 0;
    for (;;) {
        // The search resumes after the previous separator, so matches never overlap: "a|||b" cut
        // at "||" gives "a" and "|b".
        const qsizetype at = line.indexOf(separator, start);
        if (at < 0) {
            out.append(line.mid(start));
            return out;
        }
        out.append(line.mid(start, at - start));
        start = at + separator.size();
    }
}

QStringList SplitFields(const QString& line, QChar separator) {
    return SplitFields(line, QString(separator));
}

QString StripLineBreaks(QString value) {
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

bool HoldsLineBreak(const QString& value) {
    return value.contains(u'\r') || value.contains(u'\n');
}

QString StripBar(QString value) {
    value.remove(u'|');
    return StripLineBreaks(std::move(value));
}

QString JoinFields(const QStringList& values) {
    QString out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            out += u'|';
        out += StripBar(values[i]);
    }
    return out;
}

QString VKtime(int seconds) {
    const int m = seconds / 60;
    const int s = seconds - 60 * m;
    return QString::number(m) + u':' + QString::number(s);
}

QString FormatSeconds(double seconds) {
    // Non-finite and negative input both show as zero.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const long long s = std::llrint(seconds); // the default rounding mode is half to even
    if (s >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    // Below an hour both parts are padded to two digits: 65.5 rounds to 66 and gives "01:06".
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

} // namespace korvex
