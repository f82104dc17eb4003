/*
 * Builds a desktop entry for the executable with one "taskN" action per task, each starting the
 * executable with that task's code. The entry is written to the user's applications folder only
 * when its bytes differ from the file already there. Names and icons are flattened to one line,
 * and every Exec argument is quoted twice: once as an argument, then once more as a string value.
 */
#include "core/platform/desktop_actions.h"

#include "core/log.h"
#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace korvex {
namespace {
// Exec= arguments: double-quoted, with the characters the desktop entry format reserves
// escaped, so a program folder with blanks or quotes still starts the right file.
QString quoteArg(const QString& arg) {
    QString out;
    // Trace for a"b: the loop gives a\"b, wrapping gives "a\"b", and doubling the backslashes
    // gives "a\\"b". A "50%" argument becomes "50%%".
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out = QLatin1Char('"') + out + QLatin1Char('"');
    // The value itself is a string in which backslashes are escaped once more, and "%" is
    // a field code.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return out;
}

// A line break in a value would end the key's line and begin a new, unintended one.
QString oneLine(QString s) {
    s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}
} // namespace

QByteArray desktopEntry(const QString& executable, const QString& name, const QList<DesktopTask>& tasks) {
    QStringList ids;
    for (int i = 0; i < tasks.size(); ++i)
        ids << QStringLiteral("task%1").arg(i);
    // The main Exec ends in %F so that files opened with the entry are passed as arguments; the
    // Actions list ends with ';'.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + oneLine(name)
                   + QStringLiteral("\nExec=") + quoteArg(executable) + QStringLiteral(" %F\n")
                   + QStringLiteral("Categories=AudioVideo;Audio;Player;\nTerminal=false\nActions=")
                   + ids.join(u';') + QStringLiteral(";\n");
    for (int i = 0; i < tasks.size(); ++i) {
        text += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3 %4\n")
                    .arg(ids[i], oneLine(tasks[i].title), quoteArg(executable), quoteArg(tasks[i].code));
        if (!tasks[i].icon.isEmpty())
            text += QStringLiteral("Icon=") + oneLine(tasks[i].icon) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool publishDesktopTasks(const QString& executable, const QString& name, const QList<DesktopTask>& tasks) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/applications");
    const QString path = folder + QStringLiteral("/korvex.desktop");
    const QByteArray bytes = desktopEntry(executable, name, tasks);
    QFile current(path);
    // A missing or unreadable file falls through to writing; identical bytes skip the write
    // entirely.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return true;
    current.close();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder) || !writeFileAtomic(path, bytes)) {
        qCWarning(lcCore) << "cannot write the desktop entry" << path;
        return false;
    }
    return true;
}

} // namespace korvex
