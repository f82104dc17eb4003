// Last.fm as a scrobbling service: the desktop authorisation (a token, the user approves it
// on the site in the system browser, the player then fetches the session key), the session
// key in the desktop keyring (in memory only without one, never in a file or a log), and
// the signed calls track.updateNowPlaying and track.scrobble. UI thread only.
#pragma once
#include "online/lastfm/lastfm_config.h"
#include "online/scrobble/scrobble_service.h"

#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace korvex {

class SecretStore;
struct ServiceReply;

class LastFmScrobbler : public ScrobbleService {
    Q_OBJECT
public:
    enum class State { SignedOut, Restoring, WaitingForToken, WaitingForApproval, SignedIn };

    LastFmScrobbler(LastFmConfig config, SecretStore* secrets, QObject* parent = nullptr);

    QString displayName() const override { return QStringLiteral("Last.fm"); }
    bool isSignedIn() const override { return state_ == State::SignedIn; }
    State state() const { return state_; }
    QString userName() const { return user_; }
    const LastFmConfig& config() const { return config_; }

    // Opens the site's authorisation page (the pages layer: the system browser).
    void setBrowser(std::function<void(const QUrl&)> open) { browser_ = std::move(open); }
    // How often the player asks whether the user approved, and for how long.
    void setApprovalPolling(int intervalMs, int giveUpMs);

    // Takes a session kept in the keyring, if there is one.
    void restore();
    // Starts the authorisation; ends with signInChanged() or signInFailed().
    void signIn();
    void cancelSignIn();
    void signOut();

    void sendNowPlaying(const ScrobbleTrack& track) override;
    void submit(const QList<ScrobbleTrack>& batch,
                std::function<void(const SubmitOutcome&)> done) override;

    static QString secretService() { return QStringLiteral("Korvex"); }
    static QString secretKey() { return QStringLiteral("lastfm-session"); }

    // Last.fm's error codes the player acts on.
    static constexpr int kInvalidSession = 9;
    static constexpr int kTokenNotAuthorised = 14;
    static constexpr int kTokenExpired = 15;
    static bool isTransient(int code) { return code == 11 || code == 16 || code == 29; }

Q_SIGNALS:
    void signInFailed(const QString& reason);
    // Said once per run when there is no keyring.
    void noKeyring(const QString& message);

private:
    struct Answer {
        bool delivered = false;
        int status = 0;
        int code = 0;          // Last.fm's error code; 0: none
        QString message;
        QJsonObject body;
    };
    using Params = QList<QPair<QString, QString>>;
    void call(const QString& method, Params params, bool post, std::function<void(const Answer&)> done);
    static Answer read(const ServiceReply& reply);
    void pollSession();
    void accept(const QString& user, const QString& key, bool store);
    void fail(const QString& reason);
    void sessionRefused(const QString& message);
    Params trackParams(const ScrobbleTrack& t, const QString& suffix) const;

    LastFmConfig config_;
    SecretStore* secrets_;
    State state_ = State::SignedOut;
    QString user_;
    QString sessionKey_;
    QString token_;
    quint64 attempt_ = 0;  // a new sign-in or sign-out drops the answers of the old one
    std::function<void(const QUrl&)> browser_;
    QTimer poll_;
    int pollIntervalMs_ = 3000;
    int giveUpMs_ = 10 * 60 * 1000;
    qint64 pollStarted_ = 0;
    bool noKeyringSaid_ = false;
};

} // namespace korvex
