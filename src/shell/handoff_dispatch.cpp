#include "shell/handoff_dispatch.h"

#include "shell/event_trace.h"
#include "shell/log.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvex {

bool isOwnProgram(const QString& path) {
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(path).canonicalFilePath() == own;
}

void dispatchHandoff(const HandoffRecord& record, ShellCommands& shell) {
    if (record.kind == HandoffRecord::Kind::Quit) {
        // Another installation's updater does not close this player.
        if (isOwnProgram(record.text)) {
            trace::event(QStringLiteral("closing for an update"));
            shell.closeForUpdate();
        } else {
            qCWarning(lcShell) << "hand-off: an update of" << record.text
                               << "is not this program's";
        }
        return;
    }
    if (record.kind == HandoffRecord::Kind::ComeToFront) {
        shell.bringToFront();
        return;
    }
    const QString& t = record.text;
    if (t == u"0") {
        shell.bringToFront();
    } else if (t == u"1") {
        shell.playPause();
    } else if (t == u"2") {
        shell.playNext();
    } else if (t == u"3") {
        shell.bringToFront();
        shell.showPlaylists();
    } else if (t == u"00") {
        shell.bringToFront();
        shell.showRadio();
    } else if (t == u"01") {
        shell.bringToFront();
        shell.showVk();
    } else if (t == u"ok") {
        shell.bringToFront();
        shell.newMusicChecked();
    } else if (t == handoff::newVersionCode()) {
        shell.newVersionKnown();
    } else if (t == u"04") {
        // A desktop link's code without its own start: nothing to do in a running player.
    } else if (record.truncated) {
        // Only the first characters arrived: that is another path, which must not be opened.
        qCWarning(lcShell) << "hand-off: a path longer than" << handoff::kKeptChars
                           << "characters was not opened";
        trace::event(QStringLiteral("path too long, not opened"));
    } else {
        shell.openFileFolder(t);
    }
}

} // namespace korvex
