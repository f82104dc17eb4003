// Signing in to VK: the stored token, the redirect, refusals, sign-out.
#include "vk_test_support.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::VkStandIn;
using test::waitFor;

bool storedToken(SecretStore& secrets, QString* value = nullptr) {
    bool done = false, found = false;
    QObject context;
    secrets.read(VkSession::secretService(), VkSession::secretKey(), &context, [&](const SecretStore::Result& r) {
        done = true;
        found = r.found;
        if (value)
            *value = r.value;
    });
    waitFor([&] { return done; });
    return found;
}

TEST(VkSessionTest, ATokenInTheKeyringSignsInWithoutTheBrowser) {
    VkStandIn vk;
    QSignalSpy signedIn(vk.session.get(), &VkSession::signedIn);
    vk.secrets.write(VkSession::secretService(), VkSession::secretKey(), QStringLiteral("77\nstored-token"), nullptr, {});
    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return signedIn.count() == 1; }));
    EXPECT_EQ(vk.browserOpens, 0);
    EXPECT_EQ(vk.session->token(), QStringLiteral("stored-token"));
    EXPECT_EQ(vk.session->userId(), QStringLiteral("77"));
}

TEST(VkSessionTest, TheBrowserSignInStoresTokenAndUserAndSaysOnceThatThereIsNoKeyring) {
    VkStandIn vk;
    QSignalSpy noKeyring(vk.session.get(), &VkSession::noKeyring);
    vk.nextToken = QStringLiteral("fresh");
    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return vk.session->isSignedIn(); }));
    EXPECT_EQ(vk.browserOpens, 1);
    EXPECT_EQ(vk.session->userId(), QStringLiteral("42"));
    QString stored;
    ASSERT_TRUE(storedToken(vk.secrets, &stored));
    EXPECT_EQ(stored, QStringLiteral("42\nfresh"));
    ASSERT_TRUE(waitFor([&] { return noKeyring.count() == 1; }));

    vk.session->signOut();
    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return vk.session->isSignedIn(); }));
    EXPECT_EQ(noKeyring.count(), 1) << "said once per run";
}

TEST(VkSessionTest, OnlyTheConfiguredRedirectWithATokenSignsIn) {
    struct Case {
        const char* name;
        QString address; // %1: the stand-in's port
        bool signsIn;
    };
    const Case cases[] = {
        {"redirect", QStringLiteral("https://127.0.0.1:%1/blank.html#access_token=T&expires_in=0&user_id=42"), true},
        {"expiry not a number", QStringLiteral("https://127.0.0.1:%1/blank.html#access_token=T&expires_in=soon&user_id=42"), true},
        {"another host", QStringLiteral("https://127.0.0.2:%1/blank.html#access_token=T&user_id=42"), false},
        {"another path", QStringLiteral("https://127.0.0.1:%1/login#access_token=T&user_id=42"), false},
        {"plain http", QStringLiteral("http://127.0.0.1:%1/blank.html#access_token=T&user_id=42"), false},
        {"no token", QStringLiteral("https://127.0.0.1:%1/blank.html#user_id=42"), false},
        {"user id not a number", QStringLiteral("https://127.0.0.1:%1/blank.html#access_token=T&user_id=4%0A2"), false},
        {"refused", QStringLiteral("https://127.0.0.1:%1/blank.html#error=access_denied&error_description=User%20denied"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VkStandIn vk;
        vk.session->setBrowser([](const QUrl&) {});
        QSignalSpy failed(vk.session.get(), &VkSession::signInFailed);
        vk.session->signIn();
        ASSERT_TRUE(waitFor([&] { return vk.session->state() == VkSession::State::SigningIn; }));
        const QUrl address(c.address.arg(vk.server.base().port()));
        EXPECT_EQ(vk.session->takeRedirect(address), c.signsIn);
        EXPECT_EQ(vk.session->isSignedIn(), c.signsIn);
        if (QString::fromLatin1(c.name) == u"refused") {
            ASSERT_EQ(failed.count(), 1);
            EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("User denied")));
        }
    }
}

TEST(VkSessionTest, SignOutForgetsTheTokenEverywhereAndTheNextSignInAsksTheBrowser) {
    VkStandIn vk;
    int cleared = 0;
    vk.session->setClearBrowserData([&cleared] { ++cleared; });
    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return vk.session->isSignedIn(); }));
    ASSERT_TRUE(storedToken(vk.secrets));

    QSignalSpy out(vk.session.get(), &VkSession::signedOut);
    vk.session->signOut();
    EXPECT_EQ(out.count(), 1);
    EXPECT_TRUE(vk.session->token().isEmpty());
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(storedToken(vk.secrets));

    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return vk.session->isSignedIn(); }));
    EXPECT_EQ(vk.browserOpens, 2);
}

TEST(VkSessionTest, WithoutAnApplicationIdTheSignInFailsWithAReason) {
    VkStandIn vk;
    VkConfig config = vk.config;
    config.appId.clear();
    VkSession session(config, &vk.secrets);
    QSignalSpy failed(&session, &VkSession::signInFailed);
    session.signIn();
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(session.isSignedIn());
}

} // namespace
} // namespace korvex
