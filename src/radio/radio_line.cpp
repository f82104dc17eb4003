/*
 * Converts between station lines and name/address pairs: radioLine strips separators and line
 * breaks so its output parses back into those stripped values, and splitRadioLines runs each line
 * through parseRadioLine into two parallel columns.
 */
#include "radio/radio_line.h"

#include "core/fields.h"

namespace korvex {

RadioStation parseRadioLine(const QString& line) {
    const QStringList fields = SplitFields(line, u'|');
    // value() gives an empty string for a missing field.
    return RadioStation{fields.value(0), fields.value(1)};
}

namespace {
QString lineValue(QString value) {
    value.remove(u'|');
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}
} // namespace

QString radioLine(const QString& name, const QString& address) {
    return lineValue(name) + u'|' + lineValue(address);
}

void splitRadioLines(const QStringList& lines, QStringList& names, QStringList& addresses) {
    names.clear();
    addresses.clear();
    names.reserve(lines.size());
    addresses.reserve(lines.size());
    for (const QString& line : lines) {
        RadioStation s = parseRadioLine(line);
        names.append(std::move(s.name));
        addresses.append(std::move(s.address));
    }
}

} // namespace korvex
