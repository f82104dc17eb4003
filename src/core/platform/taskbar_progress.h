// Progress of the playing item on the taskbar / dock entry, through the launcher-entry
// signal docks listen for on the session bus (com.canonical.Unity.LauncherEntry "Update",
// read by Plasma, Dash to Dock, Plank and others). Without a session bus it does nothing.
// UI thread only.
#pragma once
#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

namespace korvex {

class TaskbarProgress {
public:
    explicit TaskbarProgress(const QString& desktopFileId = QStringLiteral("korvex.desktop"),
                             const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Shows the bar at `fraction` (clamped to 0 … 1). A value that would not move the bar
    // by a visible step sends nothing.
    void setProgress(double fraction);
    // Hides the bar (nothing playing, or an item without a length).
    void clear();

    bool visible() const { return visible_; }
    double progress() const { return progress_; }
    QString appUri() const { return appUri_; }
    static QString objectPath();

private:
    void send(const QVariantMap& properties);

    QDBusConnection bus_;
    QString appUri_;
    double progress_ = 0.0;
    bool visible_ = false;
    bool everSent_ = false;
};

} // namespace korvex
