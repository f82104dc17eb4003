// The desktop's accent colour through the freedesktop settings portal
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance" "accent-color"): read once
// when asked and again on every change the portal announces. A desktop without the portal,
// or one that leaves the accent unset, gives an invalid colour. UI thread.
#pragma once
#include <QColor>
#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QDBusVariant;

namespace korvex {

class DesktopAccent : public QObject {
    Q_OBJECT
public:
    explicit DesktopAccent(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Asks the portal (asynchronously) and listens for changes; `accentChanged` answers, also
    // when there is no portal (with an invalid colour).
    void start();
    QColor accent() const { return accent_; }
    bool answered() const { return answered_; }

    // The colour of a portal value: (ddd) red, green, blue in 0 … 1, possibly wrapped in
    // variants; anything else (or a channel outside 0 … 1, the portal's "unset") is invalid.
    static QColor colourFromPortalValue(const QVariant& value);

Q_SIGNALS:
    void accentChanged(const QColor& colour);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(bool readOne);
    void take(const QColor& colour);

    QDBusConnection bus_;
    QColor accent_;
    bool answered_ = false;
    bool listening_ = false;
};

} // namespace korvex
