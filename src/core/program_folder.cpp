#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvex {
namespace {
QString& overridePath() {
    static QString p;
    return p;
}
} // namespace

QString ProgramFolder::path() {
    if (!overridePath().isEmpty())
        return overridePath();
    const QByteArray home = qgetenv("KORVEX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString ProgramFolder::file(const QString& relative) {
    QString rel = relative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return path() + u'/' + rel;
}

void ProgramFolder::setPath(const QString& folder) {
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramFolder::executable() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace korvex
