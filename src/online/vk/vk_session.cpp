/*
 * Keeps the VK sign-in, a user id and an access token, and moves it through three states
 * (SignedOut, SigningIn, SignedIn) that guard each step. signIn first tries the "user\ntoken" pair
 * held in the secret store, then hands the authorisation address to the browser callback.
 * takeRedirect is given the addresses the browser reaches and takes a token only from the
 * configured redirect endpoint. accept stores a token that came from the browser, closes the
 * browser by passing it an empty address and emits signedIn; fail, browserClosed and signOut
 * return to SignedOut.
 */
#include "online/vk/vk_session.h"

#include "core/platform/secret_store.h"
#include "online/log.h"

#include <QMetaObject>
#include <QUrlQuery>

namespace korvex {

namespace {

// The redirect must come back to the configured address: a page of the sign-in flow cannot
// hand the player a token of its own choosing under another address.
bool sameEndpoint(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80) &&
           a.path() == b.path();
}

bool isUserId(const QString& id) {
    // A user id is 1 to 20 characters, each one a digit.
    if (id.isEmpty() || id.size() > 20)
        return false;
    for (const QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

VkSession::VkSession(VkConfig config, SecretStore* secrets, QObject* parent)
    : QObject(parent), config_(std::move(config)), secrets_(secrets) {}

VkSession::~VkSession() = default;

void VkSession::signIn() {
    if (state_ == State::SigningIn)
        return;
    // When already signed in, the signal is still queued, so a caller always gets it after signIn
    // returns, as on the asynchronous paths.
    if (state_ == State::SignedIn && !token_.isEmpty()) {
        QMetaObject::invokeMethod(this, &VkSession::signedIn, Qt::QueuedConnection);
        return;
    }
    state_ = State::SigningIn;
    if (!config_.isSetUp()) {
        // Failure is queued too, so signInFailed never fires from inside signIn itself.
        QMetaObject::invokeMethod(this, [this] {
            fail(QStringLiteral("VK is not set up: no application id in zunosys/services.ini"));
        }, Qt::QueuedConnection);
        return;
    }
    if (skipStoredToken_ || !secrets_) {
        askBrowser();
        return;
    }
    secrets_->read(secretService(), secretKey(), this, [this](const SecretStore::Result& r) {
        // The read answers later; if the state has changed since (browser closed, signed out), the
        // answer is dropped.
        if (state_ != State::SigningIn)
            return;
        const qsizetype nl = r.value.indexOf(u'\n');
        const QString user = nl < 0 ? QString() : r.value.left(nl);
        const QString token = nl < 0 ? QString() : r.value.mid(nl + 1);
        // A value with no newline or a non-numeric id falls through to the browser. A stored token
        // is accepted without being written again.
        if (r.found && isUserId(user) && !token.isEmpty()) {
            accept(token, user, false);
            return;
        }
        askBrowser();
    });
}

void VkSession::signInAgain() {
    token_.clear();
    state_ = State::SignedOut;
    // The stored token is the one VK refused.
    skipStoredToken_ = true;
    if (secrets_)
        secrets_->remove(secretService(), secretKey(), this, {});
    signIn();
}

void VkSession::askBrowser() {
    if (!browser_) {
        QMetaObject::invokeMethod(this, [this] { fail(QStringLiteral("no sign-in window")); },
                                  Qt::QueuedConnection);
        return;
    }
    browser_(config_.signInUrl());
}

bool VkSession::takeRedirect(const QUrl& address) {
    if (state_ != State::SigningIn || !sameEndpoint(address, config_.redirectUrl))
        return false;
    // The token comes in the fragment; an error may come in either part, and its description is
    // taken from the fragment when that holds "error".
    const QUrlQuery fragment(address.fragment(QUrl::FullyEncoded));
    const QUrlQuery query(address.query(QUrl::FullyEncoded));
    const QString error = fragment.hasQueryItem(QStringLiteral("error"))
                              ? fragment.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded)
                              : query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
    if (fragment.hasQueryItem(QStringLiteral("error")) || query.hasQueryItem(QStringLiteral("error"))) {
        if (browser_)
            browser_(QUrl());
        fail(error.isEmpty() ? QStringLiteral("VK refused the sign-in") : QStringLiteral("VK: %1").arg(error));
        // Returns false on an error, after closing the browser and failing the sign-in.
        return false;
    }
    const QString token = fragment.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    const QString user = fragment.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded);
    // A newline would break the stored "user\ntoken" pair; an address without a token or a numeric
    // id is not taken, and the sign-in stays open.
    if (token.isEmpty() || token.contains(u'\n') || !isUserId(user))
        return false;
    accept(token, user, true);
    return true;
}

void VkSession::browserClosed() {
    if (state_ != State::SigningIn)
        return;
    state_ = State::SignedOut;
    Q_EMIT signInFailed(QString());
}

void VkSession::accept(const QString& token, const QString& userId, bool store) {
    token_ = token;
    userId_ = userId;
    state_ = State::SignedIn;
    skipStoredToken_ = false;
    // Only tokens from the browser are written, and the no-keyring warning fires at most once per
    // session object.
    if (store && secrets_) {
        secrets_->write(secretService(), secretKey(), userId + u'\n' + token, this,
                        [this](const SecretStore::Result& r) {
            if (r.inKeyring || noKeyringSaid_)
                return;
            noKeyringSaid_ = true;
            Q_EMIT noKeyring(QStringLiteral(
                "No keyring answers: the VK sign-in lasts until the player closes"));
        });
    }
    if (browser_)
        browser_(QUrl());
    qCInfo(lcOnline) << "signed in to VK as user" << userId_;
    Q_EMIT signedIn();
}

void VkSession::fail(const QString& reason) {
    state_ = State::SignedOut;
    qCInfo(lcOnline) << "VK sign-in failed:" << reason;
    Q_EMIT signInFailed(reason);
}

void VkSession::signOut() {
    token_.clear();
    userId_.clear();
    state_ = State::SignedOut;
    skipStoredToken_ = false;
    if (secrets_)
        secrets_->remove(secretService(), secretKey(), this, {});
    // The browser's own data is cleared as well, so the next sign-in cannot reuse the web session.
    if (clearBrowserData_)
        clearBrowserData_();
    Q_EMIT signedOut();
}

} // namespace korvex
