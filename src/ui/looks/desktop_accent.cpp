/*
 * Reads the desktop's accent colour over D-Bus and keeps it current. start subscribes once to the
 * portal's SettingChanged signal and sends an asynchronous read. Both the read's reply and each
 * matching change pass through take, which stores the colour and emits accentChanged on the first
 * answer and on each later change.
 */
#include "ui/looks/desktop_accent.h"

#include "ui/log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace korvex {
namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("accent-color");
} // namespace

DesktopAccent::DesktopAccent(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    // The change signal's slot names QDBusVariant by name; the bus finds a type by its name
    // only once it is registered, and until then drops every change silently.
    qRegisterMetaType<QDBusVariant>();
}

void DesktopAccent::start() {
    // Without a bus connection the answer is given at once, as an invalid colour, so a listener
    // waiting for accentChanged still gets one.
    if (!bus_.isConnected()) {
        take(QColor());
        return;
    }
    // The flag keeps repeated start calls from subscribing twice; a subscription that failed is
    // tried again on the next start.
    if (!listening_)
        listening_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(true);
}

void DesktopAccent::read(bool readOne) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    call << kGroup << kKey;
    // The watcher is a child of this object and removes itself once its reply is handled.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, readOne] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            take(colourFromPortalValue(reply.arguments().constFirst()));
            return;
        }
        // Portals before version 2 know only the older Read.
        if (readOne && reply.errorName() == u"org.freedesktop.DBus.Error.UnknownMethod") {
            // The retry sends the same arguments to "Read" with readOne false, so a second failure
            // ends in an invalid colour instead of another retry.
            read(false);
            return;
        }
        qCDebug(lcUi) << "no desktop accent:" << reply.errorName() << reply.errorMessage();
        take(QColor());
    });
}

void DesktopAccent::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == kGroup && key == kKey)
        take(colourFromPortalValue(value.variant()));
}

void DesktopAccent::take(const QColor& colour) {
    // The first answer always emits, even an invalid colour; after that, only a colour that
    // differs from the stored one does.
    const bool first = !answered_;
    answered_ = true;
    if (!first && colour == accent_)
        return;
    accent_ = colour;
    Q_EMIT accentChanged(colour);
}

QColor DesktopAccent::colourFromPortalValue(const QVariant& value) {
    QVariant v = value;
    // A reply of the older Read carries the value inside extra variant layers, which this loop
    // peels off.
    while (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return {};
    const auto arg = qvariant_cast<QDBusArgument>(v);
    // Only a structure of exactly three doubles is accepted.
    if (arg.currentType() != QDBusArgument::StructureType || arg.currentSignature() != u"(ddd)")
        return {};
    double rgb[3] = {};
    arg.beginStructure();
    arg >> rgb[0] >> rgb[1] >> rgb[2];
    arg.endStructure();
    for (double c : rgb)
        if (!(c >= 0.0 && c <= 1.0))
            return {};
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

} // namespace korvex
