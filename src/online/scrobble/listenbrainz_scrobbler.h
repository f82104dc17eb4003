// ListenBrainz as a scrobbling service: the user's token (checked with validate-token, kept
// in the desktop keyring, in memory only without one), "playing_now" and submit-listens.
// UI thread only.
#pragma once
#include "online/lastfm/lastfm_config.h"
#include "online/scrobble/scrobble_service.h"

namespace korvex {

class SecretStore;

class ListenBrainzScrobbler : public ScrobbleService {
    Q_OBJECT
public:
    enum class State { SignedOut, Restoring, Checking, SignedIn };

    ListenBrainzScrobbler(ListenBrainzConfig config, SecretStore* secrets, QObject* parent = nullptr);

    QString displayName() const override { return QStringLiteral("ListenBrainz"); }
    bool isSignedIn() const override { return state_ == State::SignedIn; }
    State state() const { return state_; }
    QString userName() const { return user_; }

    void restore();
    // Checks the token with the service and keeps it when valid; ends with signInChanged()
    // or signInFailed().
    void signIn(const QString& token);
    void signOut();

    void sendNowPlaying(const ScrobbleTrack& track) override;
    void submit(const QList<ScrobbleTrack>& batch,
                std::function<void(const SubmitOutcome&)> done) override;

    static QString secretService() { return QStringLiteral("Korvex"); }
    static QString secretKey() { return QStringLiteral("listenbrainz-token"); }

Q_SIGNALS:
    void signInFailed(const QString& reason);
    void noKeyring(const QString& message);

private:
    void accept(const QString& user, const QString& token, bool store);
    void tokenRefused();
    QByteArray authorization() const;

    ListenBrainzConfig config_;
    SecretStore* secrets_;
    State state_ = State::SignedOut;
    QString user_;
    QString token_;
    quint64 attempt_ = 0;
    bool noKeyringSaid_ = false;
};

} // namespace korvex
