#include "pages/library/desktop_link.h"

#include "core/text_file.h"
#include "playlists/playlist_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {
namespace {

// An Exec argument: double-quoted with the reserved characters escaped, then escaped once
// more because the value itself is a string; "%" would start a field code.
QString quoteExecArg(const QString& arg) {
    QString quoted;
    quoted.reserve(arg.size() + 2);
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // A line break would end the key: it travels as the string escape.
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return quoted;
}

// A value on one line: a line break in a tag would end the key early.
QString entryValue(QString s) {
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\r', QStringLiteral("\\r"));
    s.replace(u'\t', QStringLiteral("\\t"));
    return s;
}

} // namespace

QString linkStartCode(LinkKind kind) {
    return kind == LinkKind::Album ? QStringLiteral("04") : QStringLiteral("05");
}

QString encodeLinkName(const QString& name) {
    QString s = name;
    return s.replace(u' ', u'|');
}

QString decodeLinkName(const QString& encoded) {
    QString s = encoded;
    return s.replace(u'|', u' ');
}

QByteArray desktopLinkEntry(const QString& executable, LinkKind kind, const QString& groupName) {
    const QString exec = quoteExecArg(executable) + u' ' + quoteExecArg(linkStartCode(kind)) + u' ' +
                         quoteExecArg(encodeLinkName(groupName));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + entryValue(groupName) +
                   QStringLiteral("\nExec=") + exec + QStringLiteral("\nPath=") +
                   entryValue(QFileInfo(executable).absolutePath()) + QStringLiteral("\nTerminal=false\n");
    const QString icon = QFileInfo(executable).absolutePath() + QStringLiteral("/zunosys/fon/AudioFile32.ico");
    if (QFileInfo::exists(icon))
        text += QStringLiteral("Icon=") + entryValue(icon) + u'\n';
    return text.toUtf8();
}

QString desktopLinkPath(const QString& desktopFolder, const QString& groupName) {
    QString base = sanitizePlaylistName(groupName);
    // A leading dot would hide the link from the desktop.
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("Korvex");
    const QDir dir(desktopFolder);
    QString path = dir.filePath(base + QStringLiteral(".desktop"));
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(base + u'(' + QString::number(n) + QStringLiteral(").desktop"));
    return path;
}

QString createDesktopLink(const QString& desktopFolder, const QString& executable, LinkKind kind,
                          const QString& groupName) {
    if (desktopFolder.isEmpty() || !QFileInfo(desktopFolder).isDir())
        return {};
    const QString path = desktopLinkPath(desktopFolder, groupName);
    if (!writeFileAtomic(path, desktopLinkEntry(executable, kind, groupName)))
        return {};
    // Desktops start only launchers that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

} // namespace korvex
