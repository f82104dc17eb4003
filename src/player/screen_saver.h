// Holds the screen saver and power saving off while something plays, through the desktop's
// org.freedesktop.ScreenSaver service on the session bus. Without a session bus (or without
// the service) it does nothing. The calls are asynchronous: a slow or missing service never
// holds up the UI thread.
#pragma once
#include <QDBusConnection>
#include <QObject>

namespace korvex {

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject* parent = nullptr,
                                  const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~ScreenSaverInhibitor() override;

    // The wish; it is carried out once the service answers. Switching back and forth while
    // an Inhibit call is under way ends with the last wish.
    void setInhibited(bool on);
    // The service holds our inhibition (its cookie is known).
    bool inhibited() const { return haveCookie_; }
    quint32 cookie() const { return cookie_; }

private:
    void sync();
    void release();

    QDBusConnection bus_;
    bool wanted_ = false;
    bool pending_ = false;
    bool haveCookie_ = false;
    quint32 cookie_ = 0;
};

} // namespace korvex
