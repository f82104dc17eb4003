/*
 * Decides what a start does with its command-line argument. `applyStartArgument` acts only when
 * setting 38 is "00" and there is an argument. A first argument that is not one of the codes is
 * opened as a file or folder and the side menu is set to the library. The codes "3", "00" and "01"
 * bring the window forward and open a page; "04" and "05" open a desktop link's group.
 * `handOffArgument` turns a relative path from the sender's folder into an absolute one.
 */
#include "shell/start_argument.h"

#include <QDir>
#include <QFileInfo>

namespace korvex {
namespace {
bool isCode(const QString& a) {
    // "ok" is not among these codes, though `handOffArgument` passes it on unchanged as a code.
    static const QStringList codes = {
        QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
        QStringLiteral("00"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("01")};
    return codes.contains(a);
}

// A desktop link names its album or artist in the second argument; without one there is
// nothing to show.
void openLink(void (ShellCommands::*open)(const QString&), const QStringList& arguments,
              ShellCommands& shell) {
    // With fewer than two arguments, only the window is brought forward.
    if (arguments.size() >= 2)
        (shell.*open)(arguments.at(1));
    shell.bringToFront();
}
} // namespace

QString handOffArgument(const QString& argument) {
    static const QStringList handOffCodes = {
        QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
        QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("05"),
        QStringLiteral("ok")};
    // Empty text, codes and anything containing "://" pass unchanged and are never treated as
    // paths.
    if (argument.isEmpty() || handOffCodes.contains(argument) ||
        argument.contains(QLatin1String("://")))
        return argument;
    const QFileInfo info(argument);
    // Only a relative path that exists is rewritten. For example, "../a/./b.mp3" sent from "/x/y"
    // becomes "/x/a/b.mp3" once `cleanPath` drops "." and "..".
    if (info.isAbsolute() || !info.exists())
        return argument;
    return QDir::cleanPath(info.absoluteFilePath());
}

bool startArgumentOpensOwnPage(const QStringList& arguments) {
    static const QStringList own = {QStringLiteral("3"), QStringLiteral("00"), QStringLiteral("04"),
                                    QStringLiteral("05"), QStringLiteral("01")};
    // Only the first argument is checked; this is the same set of codes that opens a page in
    // `applyStartArgument`.
    return !arguments.isEmpty() && own.contains(arguments.first());
}

void applyStartArgument(const QString& setting38, const QStringList& arguments,
                        ShellCommands& shell) {
    if (setting38 != u"00" || arguments.isEmpty())
        return;
    const QString& first = arguments.first();
    // A non-code argument goes on through the chain below, but none of its branches match it.
    if (!isCode(first)) {
        shell.openFileFolder(first);
        shell.setSideMode(SideMode::Library);
    }
    if (first == u"3") {
        shell.bringToFront();
        shell.showPlaylists();
    } else if (first == u"00") {
        shell.bringToFront();
        shell.showRadio();
    } else if (first == u"01") {
        shell.bringToFront();
        shell.showVk();
    } else if (first == u"04") {
        openLink(&ShellCommands::openAlbumLink, arguments, shell);
    } else if (first == u"05") {
        openLink(&ShellCommands::openArtistLink, arguments, shell);
    }
}

} // namespace korvex
