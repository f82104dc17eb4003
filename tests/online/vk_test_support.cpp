#include "vk_test_support.h"

#include "online/network_access.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace korvex::test {

// Runs trustAuthorities on the test CA only once per process, because a function-local static is
// initialised a single time; later calls just read the flag.
void trustTestAuthority() {
    static const bool done = [] {
        trustAuthorities(TestCertificates::get().caPem);
        return true;
    }();
    (void)done;
}

VkStandIn::VkStandIn() {
    trustTestAuthority();
    config.appId = QStringLiteral("1234567");
    config.authorizeUrl = server.url(QStringLiteral("/authorize"));
    config.redirectUrl = server.url(QStringLiteral("/blank.html"));
    config.apiBase = server.url(QStringLiteral("/method"));
    config.apiVersion = QStringLiteral("5.53");
    config.transferTimeoutMs = 1500;
    session = std::make_unique<VkSession>(config, &secrets);
    // The browser hook ignores an empty address, counts each real open and answers with a
    // signed-in redirect carrying nextToken. The redirect is queued, so it arrives after signIn
    // has returned, as a browser's answer would.
    session->setBrowser([this](const QUrl& address) {
        if (address.isEmpty())
            return;
        ++browserOpens;
        QMetaObject::invokeMethod(session.get(), [this] { session->takeRedirect(redirectFor(nextToken)); },
                                  Qt::QueuedConnection);
    });
    api = std::make_unique<VkApi>(config, session.get());
    api->setRetryPauseMs(20);
}

QUrl VkStandIn::redirectFor(const QString& token, const QString& userId) const {
    QUrl u = config.redirectUrl;
    // For token "fresh" and user id "42" the fragment is
    // "access_token=fresh&expires_in=86400&user_id=42".
    u.setFragment(QStringLiteral("access_token=%1&expires_in=86400&user_id=%2").arg(token, userId));
    return u;
}

void VkStandIn::answer(const QString& method, const QByteArray& json, bool raw) {
    // Unless raw is set, the reply is wrapped the way the API answers. For example, json "[1]" is
    // served as {"response":[1]}.
    const QByteArray body = raw ? json : "{\"response\":" + json + "}";
    server.route(QStringLiteral("/method/") + method, WebReply::json(body));
}

void VkStandIn::answer(const QString& method, FakeWebServer::Handler handler) {
    server.route(QStringLiteral("/method/") + method, std::move(handler));
}

// Polls the condition, running queued events between checks. It returns false only once the
// deadline passes with the condition still false. A condition that is already true returns true at
// once.
bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

} // namespace korvex::test
