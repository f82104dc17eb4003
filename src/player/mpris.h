// Media keys and the desktop's player controls: the MPRIS interface on the session bus
// (org.mpris.MediaPlayer2.korvex). Each method is the click of the button that stands for
// the command, so keys take the same path as the mouse. Without a session bus it does nothing.
#pragma once
#include <QDBusAbstractAdaptor>
#include <QVariantMap>
#include <functional>

namespace korvex {

// What the service needs from the player; every hook may be left empty.
struct MprisHooks {
    std::function<void()> playPause, play, pause, stop, next, previous, raise;
    std::function<QString()> playbackStatus;   // "Playing", "Paused", "Stopped"
    std::function<QString()> title, artist, url;
    std::function<qlonglong()> lengthUs, positionUs;
};

class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    MprisRoot(QObject* parent, const MprisHooks& hooks) : QDBusAbstractAdaptor(parent), hooks_(hooks) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Korvex"); }
    QString desktopEntry() const { return QStringLiteral("korvex"); }
    QStringList uriSchemes() const { return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}; }
    QStringList mimeTypes() const { return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/ogg"), QStringLiteral("audio/x-wav")}; }

public Q_SLOTS:
    void Raise();
    void Quit() {}

private:
    const MprisHooks& hooks_;
};

class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ cannot)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayer(QObject* parent, const MprisHooks& hooks) : QDBusAbstractAdaptor(parent), hooks_(hooks) {}
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const { return hooks_.positionUs ? hooks_.positionUs() : 0; }
    double rate() const { return 1.0; }
    double volume() const { return 1.0; }
    bool canControl() const { return true; }
    bool cannot() const { return false; }

public Q_SLOTS:
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    void Next();
    void Previous();

private:
    const MprisHooks& hooks_;
};

class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisHooks hooks, QObject* parent = nullptr);
    ~MprisService() override;
    bool registered() const { return registered_; }
    // Tells the desktop that the play state or the item changed.
    void announce();

private:
    MprisHooks hooks_;
    bool registered_ = false;
};

} // namespace korvex
