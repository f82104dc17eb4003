/*
 * Starts a sibling program from the program folder, or else opens the help page, through launch
 * functions that can be replaced.
 */
#include "pages/settings/sibling_programs.h"

#include "core/program_folder.h"
#include "pages/settings/log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace korvex {

SiblingLaunch systemSiblingLaunch() {
    return {[](const QString& program) { return QProcess::startDetached(program, {}); },
            [](const QUrl& address) { return QDesktopServices::openUrl(address); }};
}

QString openSibling(const QString& name, const QUrl& helpPage, const SiblingLaunch& launch) {
    // For "help.exe" the candidates are the folder's "help.exe" and "help"; the check below always
    // skips the first, so only "help" can start.
    QStringList candidates{ProgramFolder::file(name)};
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates.append(ProgramFolder::file(name.chopped(4)));
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        // A Windows program file beside a Linux player cannot run; only a native one counts.
        if (!info.isFile() || !info.isExecutable() || path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            continue;
        if (launch.start(path))
            return path;
        // A candidate that fails to start is logged, and the next one is tried.
        qCWarning(lcSettingsPages) << "cannot start" << path;
    }
    // The help page's address is returned even when no browser opened it.
    if (!launch.open(helpPage))
        qCWarning(lcSettingsPages).noquote() << "no browser took" << helpPage.toString();
    return helpPage.toString();
}

} // namespace korvex
