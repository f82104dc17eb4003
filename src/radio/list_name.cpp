#include "radio/list_name.h"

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
        return QStringLiteral("The list name is empty.");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("The list name %1 contains a control character.").arg(quoted);
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            return QStringLiteral("A list name cannot contain \"%1\".").arg(c);
    }
    if (name.startsWith(u'.'))
        return QStringLiteral("A list name cannot start with a dot.");
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("A list name cannot end with a dot or a space.");
    if (isReservedDeviceName(name))
        return QStringLiteral("%1 is a reserved device name and cannot name a list.").arg(quoted);
    if (name.toUtf8().size() > kMaxNameBytes)
        return QStringLiteral("The list name is too long.");
    return {};
}

} // namespace korvex
