/*
 * Asks the desktop's FileManager1 service over D-Bus to show a file selected, and opens the file's
 * folder when there is no session bus or the call fails. The call is asynchronous, so the answer
 * is handled later by a watcher.
 */
#include "ui/platform/file_manager.h"

#include "ui/platform/open_with_system.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace korvex {

bool showInFileManager(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString folder = info.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openWithSystem(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // A file manager may take a while to start; the answer is awaited off the window's path.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* w) {
        if (w->isError())
            openWithSystem(folder);
        w->deleteLater();
    });
    // True means the request was sent, not that a manager showed the file.
    return true;
}

} // namespace korvex
