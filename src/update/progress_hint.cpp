/*
 * Builds the tray hint in decimal megabytes: 2500000 of 10000000 bytes gives the prefix followed
 * by "2 Mb [10 Mb]".
 */
#include "update/progress_hint.h"

namespace korvex {

QString downloadProgressHint(const QString& prefix, qint64 done, qint64 total) {
    constexpr qint64 kMb = 1000000;
    QString hint = prefix + QString::number(qMax<qint64>(0, done) / kMb) + QStringLiteral(" Mb");
    if (total >= 0)
        hint += QStringLiteral(" [") + QString::number(total / kMb) + QStringLiteral(" Mb") + u']';
    return hint;
}

} // namespace korvex
