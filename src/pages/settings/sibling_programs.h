// The sibling programs the settings and the VK menu link to ("help.exe", "Firststart.exe"
// beside the player). This platform ships none of them: a link to one that is not there
// opens the project's help page in the browser instead.
#pragma once
#include <QString>
#include <QUrl>

#include <functional>

namespace korvex {

struct SiblingLaunch {
    // Starts a program (detached, no arguments); false when it could not start.
    std::function<bool(const QString& program)> start;
    // Opens an address in the browser; false when nothing took it.
    std::function<bool(const QUrl& address)> open;
};

// The real launcher: QProcess and the desktop's browser.
SiblingLaunch systemSiblingLaunch();

// Runs the sibling `name` ("help.exe") from the program folder, or the same name without
// ".exe" where that is an executable file; otherwise opens `helpPage`. Returns what was done:
// the program's path or the address.
QString openSibling(const QString& name, const QUrl& helpPage, const SiblingLaunch& launch = systemSiblingLaunch());

} // namespace korvex
