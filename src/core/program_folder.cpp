/*
 * Decides where the player's files live. The first answer wins: a path set by setPath, then
 * KORVEX_HOME, then the user's data folder for an installed copy, else the executable's own
 * folder. ProgramForm tells the two forms apart and decides only once per run.
 * prepareProgramFolder fills an installed copy's data folder from the shipped defaults in the
 * executable's folder.
 */
#include "core/program_folder.h"

#include "core/log.h"
#include "core/program_form.h"
#include "core/shipped_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace korvex {
namespace {
// A function-local static holding the override from setPath; empty means no override.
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
    if (ProgramForm::installed())
        return ProgramForm::userDataFolder();
    return ProgramForm::installFolder();
}

QString ProgramFolder::file(const QString& relative) {
    QString rel = relative;
    rel.replace(u'\\', u'/');
    // Leading slashes are stripped, so "/zunosys/parfile.ini" becomes path() +
    // "/zunosys/parfile.ini" and never has a doubled slash.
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
    // Without a QCoreApplication, the link /proc/self/exe is resolved to the running file.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramForm::installFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // section(u'/', 0, -2) drops the file name: "/opt/korvex/korvex" gives "/opt/korvex".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool ProgramForm::isInstalledFolder(const QString& folder) {
    if (QFileInfo::exists(folder + u'/' + packageMarker()))
        return true;
    // access() returns nonzero when this user cannot write the folder, and such a folder counts as
    // installed.
    return ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

bool ProgramForm::installed() {
    // The executable does not move while it runs.
    static const bool value = isInstalledFolder(installFolder());
    return value;
}

QString ProgramForm::userDataFolder() {
    const QByteArray home = qgetenv("KORVEX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    // $XDG_DATA_HOME, or ~/.local/share when it is unset.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/korvex"));
}

bool prepareProgramFolder(QString* error) {
    // The portable form returns true without touching anything.
    if (!ProgramForm::installed())
        return true;
    const ShippedDefaults::Outcome outcome =
        ShippedDefaults::bring(ProgramForm::installFolder(), ProgramFolder::path());
    for (const QString& problem : outcome.problems)
        qCWarning(lcCore).noquote() << problem;
    // Only the first problem goes into `error`; every problem has already been logged above.
    if (!outcome.folderReady && error)
        *error = outcome.problems.value(0);
    return outcome.folderReady;
}

} // namespace korvex
