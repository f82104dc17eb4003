// The VK sign-in in a real embedded browser against a local OAuth stand-in. Run alone it uses a
// throw-away program folder and no keyring; tests/pages/web/keyring_sign_in.sh runs it with a
// private keyring and a second time to show that the stored token is taken without a window.
#include "pages/web/sign_in_window.h"
#include "test_support.h"
#include "vk_test_support.h"

#include <QApplication>
#include <QDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

using test::VkStandIn;
using test::WebReply;
using test::WebRequest;
using test::waitFor;

// The script chooses the token and the folders it searches afterwards.
QString chosenToken() {
    const QString t = qEnvironmentVariable("KORVEX_TEST_TOKEN");
    return t.isEmpty() ? QStringLiteral("tok-5f1c2a9e-only-in-this-test") : t;
}

std::unique_ptr<test::TempProgramFolder> programFolderUnlessGiven() {
    if (qEnvironmentVariableIsSet("KORVEX_HOME"))
        return nullptr;
    return std::make_unique<test::TempProgramFolder>(false);
}

// A login page that, like a user pressing "Allow", posts its form, and the grant that
// redirects to the configured address with the token in the fragment.
void serveOAuth(VkStandIn& vk, const QString& token) {
    vk.server.route(QStringLiteral("/authorize"), WebReply::html(
        "<html><body><form id=f method=post action=/grant><input name=ok value=1>"
        "<button>Allow</button></form><script>document.getElementById('f').submit()</script>"
        "</body></html>"));
    const QByteArray location = vk.redirectFor(token).toString(QUrl::FullyEncoded).toUtf8();
    vk.server.route(QStringLiteral("/grant"), WebReply::redirect(location));
    vk.server.route(QStringLiteral("/blank.html"), WebReply::html("<html>blank</html>"));
}

struct RealSecrets {
    // The keyring when the script gives one, else memory only (as a desktop without one).
    SecretStore store{qEnvironmentVariableIsSet("KORVEX_TEST_KEYRING") ? SecretStore::Backend::Keyring
                                                                       : SecretStore::Backend::MemoryOnly};
};

TEST(SignInWindowTest, TheBrowserReachesTheRedirectAndTheTokenNeverLoads) {
    auto folder = programFolderUnlessGiven();
    VkStandIn vk;
    RealSecrets secrets;
    VkSession session(vk.config, &secrets.store);
    SignInWindow::attach(session, nullptr);
    serveOAuth(vk, chosenToken());
    QSignalSpy noKeyring(&session, &VkSession::noKeyring);

    session.signIn();
    ASSERT_TRUE(waitFor([&] { return session.isSignedIn(); }, 30000))
        << "requests: " << vk.server.requests().size();
    EXPECT_EQ(session.token(), chosenToken());
    EXPECT_EQ(session.userId(), QStringLiteral("42"));

    const WebRequest authorize = vk.server.requestsTo(QStringLiteral("/authorize")).value(0);
    EXPECT_EQ(authorize.param(QStringLiteral("client_id")), QStringLiteral("1234567"));
    EXPECT_EQ(authorize.param(QStringLiteral("response_type")), QStringLiteral("token"));
    EXPECT_EQ(authorize.param(QStringLiteral("scope")), QStringLiteral("audio,video,status,offline"));
    EXPECT_EQ(authorize.param(QStringLiteral("redirect_uri")), vk.config.redirectUrl.toString());
    EXPECT_TRUE(vk.server.requestsTo(QStringLiteral("/blank.html")).isEmpty())
        << "the redirect carrying the token is taken before the browser loads it";

    auto* window = qApp->findChild<SignInWindow*>();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<SignInWindow*>(w))
            window = s;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible()) << "the window closes once the token is taken";
    EXPECT_FALSE(window->isModal());

    if (!qEnvironmentVariableIsSet("KORVEX_TEST_KEYRING")) {
        EXPECT_TRUE(waitFor([&] { return noKeyring.count() == 1; }));
    } else {
        // The keyring has the token before this run ends (the second run reads it).
        bool inKeyring = false;
        QObject context;
        ASSERT_TRUE(waitFor([&] {
            secrets.store.read(VkSession::secretService(), VkSession::secretKey(), &context,
                               [&](const SecretStore::Result& r) { inKeyring = r.found && r.inKeyring; });
            QTest::qWait(100);
            return inKeyring;
        }, 10000));
        EXPECT_EQ(noKeyring.count(), 0);
    }
    delete window;
}

TEST(SignInWindowTest, ClosingTheWindowEndsTheSignInWithoutAToken) {
    auto folder = programFolderUnlessGiven();
    VkStandIn vk;
    SecretStore secrets(SecretStore::Backend::MemoryOnly);
    VkSession session(vk.config, &secrets);
    SignInWindow::attach(session, nullptr);
    vk.server.route(QStringLiteral("/authorize"), WebReply::html(
        "<html><body style='font-family:sans-serif;margin:40px'><h2>Sign in to VK</h2>"
        "<form><p><input placeholder='Phone or email' size=30></p>"
        "<p><input type=password placeholder='Password' size=30></p>"
        "<p><button type=button>Log in</button></p></form></body></html>"));
    QSignalSpy failed(&session, &VkSession::signInFailed);
    session.signIn();
    SignInWindow* window = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<SignInWindow*>(w); s && s->isVisible())
                window = s;
        return window != nullptr && !vk.server.requestsTo(QStringLiteral("/authorize")).isEmpty();
    }, 30000));
    if (const QString shots = qEnvironmentVariable("KORVEX_TEST_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(1500);
        window->grab().save(QDir(shots).filePath(QStringLiteral("vk-sign-in.png")));
    }
    window->close();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().isEmpty()) << "the user's own choice: no error text";
    EXPECT_FALSE(session.isSignedIn());
    EXPECT_TRUE(session.token().isEmpty());
    delete window;
}

// Second process of the keyring script: the token stored by the first run signs in at once.
TEST(SignInKeyringTest, ASecondRunTakesTheKeyringTokenWithoutAWindow) {
    if (qEnvironmentVariable("KORVEX_TEST_PHASE") != u"second")
        GTEST_SKIP() << "run by keyring_sign_in.sh after a first run stored a token";
    auto folder = programFolderUnlessGiven();
    VkStandIn vk;
    SecretStore secrets(SecretStore::Backend::Keyring);
    VkSession session(vk.config, &secrets);
    int windows = 0;
    session.setBrowser([&windows](const QUrl& address) { windows += address.isEmpty() ? 0 : 1; });
    session.signIn();
    ASSERT_TRUE(waitFor([&] { return session.isSignedIn(); }, 10000));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(session.token(), chosenToken());
    EXPECT_FALSE(secrets.keyringMissing());
}

} // namespace
} // namespace korvex
