#include "player/screen_saver.h"

#include "core/lang/interface_texts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace korvex {
namespace {

QDBusMessage screenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent, const QDBusConnection& bus)
    : QObject(parent), bus_(bus) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    // An inhibition still on its way is dropped by the service when our connection closes.
    release();
}

void ScreenSaverInhibitor::setInhibited(bool on) {
    wanted_ = on;
    sync();
}

void ScreenSaverInhibitor::sync() {
    if (pending_ || !bus_.isConnected())
        return;
    if (!wanted_) {
        release();
        return;
    }
    if (haveCookie_)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Korvex") << itext(418);
    pending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        pending_ = false;
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError())
            return; // no screen saver service: nothing to hold; the next change tries again
        cookie_ = reply.value();
        haveCookie_ = true;
        sync(); // playback may have stopped while the call was under way
    });
}

void ScreenSaverInhibitor::release() {
    if (!haveCookie_)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie_;
    bus_.send(call);
    haveCookie_ = false;
    cookie_ = 0;
}

} // namespace korvex
