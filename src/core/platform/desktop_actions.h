// The jump-list tasks of the taskbar. On Linux they are the actions of the player's desktop
// entry: each starts the executable with its hand-off code, which a running player receives.
#pragma once
#include <QList>
#include <QString>

namespace korvex {

struct DesktopTask {
    QString code;  // the argument the task starts the executable with
    QString title;
    QString icon;  // a file, or empty
};

// The desktop entry's text for an executable and its tasks (names and commands quoted as
// desktop entries require).
QByteArray desktopEntry(const QString& executable, const QString& name, const QList<DesktopTask>& tasks);

// Writes the entry to "$XDG_DATA_HOME/applications/korvex.desktop" when its content changed.
// Returns false when it could not be written.
bool publishDesktopTasks(const QString& executable, const QString& name, const QList<DesktopTask>& tasks);

} // namespace korvex
