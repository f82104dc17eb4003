// Holds the screen saver and power saving off while something plays, through the desktop's
// org.freedesktop.ScreenSaver service on the session bus. Without a session bus (or without
// the service) it does nothing.
#pragma once
#include <QObject>

namespace korvex {

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool on);
    bool inhibited() const { return cookie_ != 0; }

private:
    quint32 cookie_ = 0;
};

} // namespace korvex
