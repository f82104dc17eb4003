// Who is signed in to VK: the access token, the user's id and name, and the sign-in itself.
// The token lives in the desktop keyring (SecretStore) between runs, in memory only when
// there is none; it is never written to a file or a log.
//
// Signing in: a token in the keyring is taken without a window; otherwise the session asks
// its browser hook to show the authorisation page and waits for the redirect address, which
// the page hands to takeRedirect(). Threads: the UI thread only.
#pragma once
#include "online/vk/vk_config.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace korvex {

class SecretStore;

class VkSession : public QObject {
    Q_OBJECT
public:
    enum class State { SignedOut, SigningIn, SignedIn };

    VkSession(VkConfig config, SecretStore* secrets, QObject* parent = nullptr);
    ~VkSession() override;

    const VkConfig& config() const { return config_; }
    State state() const { return state_; }
    bool isSignedIn() const { return state_ == State::SignedIn; }
    QString token() const { return token_; }
    QString userId() const { return userId_; }

    // Shows the authorisation page (the pages layer provides it: a browser window); called
    // with the address to open, or with an empty address to close the window again.
    void setBrowser(std::function<void(const QUrl& address)> show) { browser_ = std::move(show); }

    // Starts a sign-in unless one runs or a token is held: the keyring first, then the
    // browser. Ends with signedIn() or signInFailed().
    void signIn();
    // Forgets the token (it was refused by VK) and signs in again: the keyring's token is
    // the refused one, so the browser is asked.
    void signInAgain();
    // An address the sign-in browser reached. The redirect address with "#access_token="
    // in its fragment signs in (returns true); any other address is ignored.
    bool takeRedirect(const QUrl& address);
    // The user closed the sign-in window before a token arrived.
    void browserClosed();
    // Deletes the keyring entry, the token in memory and (through the hook) the sign-in
    // browser's cookies.
    void signOut();
    void setClearBrowserData(std::function<void()> clear) { clearBrowserData_ = std::move(clear); }

    // A sign-in that the chart or artist pages started: the VK page does not load the own
    // list at once.
    bool deferredList() const { return deferredList_; }
    void setDeferredList(bool on) { deferredList_ = on; }

    // The keyring entry's name (service and key), for tests.
    static QString secretService() { return QStringLiteral("Korvex"); }
    static QString secretKey() { return QStringLiteral("vk-token"); }

Q_SIGNALS:
    void signedIn();
    // `reason` is for the status line (empty: the user closed the window).
    void signInFailed(const QString& reason);
    void signedOut();
    // Said once per run when there is no keyring: the token then lasts for this run only.
    void noKeyring(const QString& message);

private:
    void askBrowser();
    void accept(const QString& token, const QString& userId, bool store);
    void fail(const QString& reason);

    VkConfig config_;
    SecretStore* secrets_;
    State state_ = State::SignedOut;
    QString token_;
    QString userId_;
    bool deferredList_ = false;
    bool noKeyringSaid_ = false;
    bool skipStoredToken_ = false;
    std::function<void(const QUrl&)> browser_;
    std::function<void()> clearBrowserData_;
};

} // namespace korvex
