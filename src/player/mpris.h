// Media keys and the desktop's player controls: the MPRIS interface on the session bus
// (org.mpris.MediaPlayer2.korvex). Each method calls the player core's command through its
// hook, the same method the player bar's buttons call, so keys take the same path as the
// mouse. Without a session bus it does nothing.
#pragma once
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <functional>

namespace korvex {

// What the service needs from the player; every hook may be left empty.
struct MprisHooks {
    std::function<void()> playPause, play, pause, stop, next, previous, raise;
    std::function<QString()> playbackStatus; // "Playing", "Paused", "Stopped"
    std::function<QString()> title, artist, url;
    std::function<qlonglong()> lengthUs, positionUs;
    std::function<bool()> canSeek;            // the current item has a length to seek in
    std::function<void(qlonglong us)> seekTo; // an absolute position
    std::function<double()> volume;           // 0 … 1
    std::function<void(double)> setVolume;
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
    MprisRoot(QObject* parent, const MprisHooks& hooks)
        : QDBusAbstractAdaptor(parent), hooks_(hooks) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Korvex"); }
    QString desktopEntry() const { return QStringLiteral("korvex"); }
    QStringList uriSchemes() const {
        return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
    }
    QStringList mimeTypes() const {
        return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/ogg"),
                QStringLiteral("audio/x-wav")};
    }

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
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayer(QObject* parent, const MprisHooks& hooks)
        : QDBusAbstractAdaptor(parent), hooks_(hooks) {}
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const { return hooks_.positionUs ? hooks_.positionUs() : 0; }
    double rate() const { return 1.0; }
    double volume() const;
    void setVolume(double value);
    bool canControl() const { return true; }
    bool canSeek() const { return hooks_.canSeek && hooks_.canSeek(); }
    // The id Metadata gives the current item; SetPosition for any other id is ignored.
    static QDBusObjectPath trackId();

public Q_SLOTS:
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    const MprisHooks& hooks_;
};

class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisHooks hooks, QObject* parent = nullptr);
    ~MprisService() override;
    bool registered() const { return registered_; }
    // Tells the desktop that the play state, the item or its title changed. Several changes
    // in one pass of the event loop go out as one signal.
    void announce();
    // Tells the desktop that the volume changed.
    void announceVolume();
    // The position jumped (a seek from any side): the Seeked signal with the new position.
    void announceSeek();

private:
    void propertiesChanged(const QVariantMap& changed);
    void sendStatus();

    MprisHooks hooks_;
    MprisPlayer* player_ = nullptr;
    bool registered_ = false;
    bool announcePending_ = false;
};

} // namespace korvex
