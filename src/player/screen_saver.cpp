#include "player/screen_saver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace korvex {
namespace {

QDBusInterface* screenSaver(QObject* parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto* iface = new QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"),
                                     QStringLiteral("/org/freedesktop/ScreenSaver"),
                                     QStringLiteral("org.freedesktop.ScreenSaver"), bus, parent);
    iface->setTimeout(300);
    if (!iface->isValid()) {
        delete iface;
        return nullptr;
    }
    return iface;
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent) : QObject(parent) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() { setInhibited(false); }

void ScreenSaverInhibitor::setInhibited(bool on) {
    if (on == (cookie_ != 0))
        return;
    QDBusInterface* iface = screenSaver(this);
    if (!iface)
        return;
    if (on) {
        const QDBusReply<quint32> reply =
            iface->call(QStringLiteral("Inhibit"), QStringLiteral("Korvex"), QStringLiteral("Playing media"));
        if (reply.isValid())
            cookie_ = reply.value();
    } else {
        iface->call(QStringLiteral("UnInhibit"), cookie_);
        cookie_ = 0;
    }
    iface->deleteLater();
}

} // namespace korvex
