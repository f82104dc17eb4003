/*
 * Parses dotted program versions into four fixed numeric slots and formats them back as four
 * parts.
 */
#include "update/version.h"

#include <QStringList>

namespace korvex {

std::optional<ProgramVersion> ProgramVersion::parse(const QString& text) {
    // Empty text gives one empty field, which is rejected below, and "1.2.3.4.5" is rejected for
    // having five fields.
    const QStringList fields = text.trimmed().split(u'.');
    if (fields.isEmpty() || fields.size() > 4)
        return std::nullopt;
    ProgramVersion v;
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields.at(i);
        // Nine digits at most keep toUInt below 4,294,967,295, so it cannot overflow.
        if (f.isEmpty() || f.size() > 9)
            return std::nullopt;
        for (QChar c : f)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        // Parts that are not given stay 0: "1.2" becomes {1,2,0,0}.
        v.parts[static_cast<size_t>(i)] = f.toUInt();
    }
    return v;
}

ProgramVersion ProgramVersion::running() {
    // Parsed once; a build version that does not parse gives 0.0.0.0.
    static const ProgramVersion v = parse(QStringLiteral(KORVEX_VERSION)).value_or(ProgramVersion{});
    return v;
}

QString ProgramVersion::toString() const {
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

} // namespace korvex
