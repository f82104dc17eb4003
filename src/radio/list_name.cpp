/*
 * Checks a radio list name against file-system rules and returns the first problem found as a
 * sentence. The order of the checks decides which message is shown when a name has several
 * problems.
 */
#include "radio/list_name.h"
#include "radio/radio_texts.h"

#include <QStringList>

namespace korvex {

namespace {

// A file name holds at most 255 bytes on the usual file systems; ".zrl" takes four.
constexpr qsizetype kMaxNameBytes = 255 - 4;

bool isReservedDeviceName(const QString& name) {
    // Windows reserves these with any extension ("con.list" too).
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (fixed.contains(stem))
        return true;
    if (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) ||
                             stem.startsWith(QLatin1String("LPT"))))
        return stem[3] >= u'1' && stem[3] <= u'9';
    return false;
}

} // namespace

QString listNameProblem(const QString& name) {
    const QString quoted = u'"' + name + u'"';
    if (name.isEmpty())
        return radioRefusal(radioText::kNameEmpty);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return radioRefusal(radioText::kNameControlChar).arg(quoted);
        // The message names the refused character itself, not the whole name.
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            return radioRefusal(radioText::kNameBadChar).arg(c);
    }
    if (name.startsWith(u'.'))
        return radioRefusal(radioText::kNameLeadingDot);
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return radioRefusal(radioText::kNameTrailingDot);
    if (isReservedDeviceName(name))
        return radioRefusal(radioText::kNameDevice).arg(quoted);
    // Length is counted in UTF-8 bytes, so non-Latin names reach the limit sooner: 126 two-byte
    // characters make 252 bytes, one more than the 251 allowed.
    if (name.toUtf8().size() > kMaxNameBytes)
        return radioRefusal(radioText::kNameTooLong);
    return {};
}

} // namespace korvex
