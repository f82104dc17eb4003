// The VK request layer against a local HTTPS stand-in: what arrives, what comes back, and
// what the layer does by itself (sign in again, wait and repeat, replace, give up).
#include "vk_test_support.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <optional>

namespace korvex {
namespace {

using test::VkStandIn;
using test::WebReply;
using test::WebRequest;
using test::waitFor;

// Calls through the real VkApi and spins the event loop for up to 8 s; nullopt means the callback
// never came. context is the call's owner and lives only until this function returns.
std::optional<VkReply> callAndWait(VkStandIn& vk, const QString& method, const VkParams& params,
                                   const QString& lane = {}) {
    std::optional<VkReply> out;
    QObject context;
    vk.api->call(method, params, lane, &context, [&out](const VkReply& r) { out = r; });
    if (!waitFor([&] { return out.has_value(); }, 8000))
        return std::nullopt;
    return out;
}

TEST(VkApiTest, ParametersArriveExactlyAsTypedWithVersionAndTokenLast) {
    VkStandIn vk;
    vk.answer(QStringLiteral("audio.search"), "{\"count\":0,\"items\":[]}");
    vk.answer(QStringLiteral("audio.getCount"), "154");
    // Holds +, &, =, # and % plus non-ASCII letters, so any encoding slip changes what the server
    // decodes.
    const QString words = QStringLiteral("a+b & c=d #1 Ёж %");

    const auto search = callAndWait(vk, QStringLiteral("audio.search"),
                                    {{QStringLiteral("q"), words}, {QStringLiteral("count"), QStringLiteral("12")}});
    // On failure the message shows the error text, or "no reply" on a timeout.
    ASSERT_TRUE(search && search->ok) << (search ? search->error.message.toStdString() : "no reply");
    const auto count = callAndWait(vk, QStringLiteral("audio.getCount"), {{QStringLiteral("owner_id"), QStringLiteral("42")}});
    ASSERT_TRUE(count && count->ok);
    EXPECT_EQ(count->response.toInt(), 154);

    const QList<WebRequest> searches = vk.server.requestsTo(QStringLiteral("/method/audio.search"));
    ASSERT_EQ(searches.size(), 1);
    const WebRequest& s = searches.first();
    EXPECT_EQ(s.method, "POST");
    EXPECT_TRUE(s.query.isEmpty()) << "a POST keeps its parameters out of the address";
    // Four parameters in order: the caller's two as given, then the version and the token
    // appended.
    ASSERT_EQ(s.params.size(), 4);
    EXPECT_EQ(s.params[0], qMakePair(QStringLiteral("q"), words));
    EXPECT_EQ(s.params[1].first, QStringLiteral("count"));
    EXPECT_EQ(s.params[2], qMakePair(QStringLiteral("v"), QStringLiteral("5.53")));
    EXPECT_EQ(s.params[3], qMakePair(QStringLiteral("access_token"), QStringLiteral("token-1")));
    EXPECT_FALSE(s.body.contains('+')) << "a blank is %20, never '+': " << s.body.constData();

    // value(0) gives an empty request if none arrived, so the checks below fail instead of
    // indexing past the end.
    const WebRequest g = vk.server.requestsTo(QStringLiteral("/method/audio.getCount")).value(0);
    // audio.getCount goes out as GET while audio.search goes out as POST.
    EXPECT_EQ(g.method, "GET");
    EXPECT_EQ(g.param(QStringLiteral("owner_id")), QStringLiteral("42"));
    EXPECT_EQ(g.param(QStringLiteral("access_token")), QStringLiteral("token-1"));
    EXPECT_EQ(vk.browserOpens, 1) << "one sign-in serves every call";
}

TEST(VkApiTest, RepliesOfEveryShapeEndInOneClearOutcome) {
    struct Case {
        const char* name;
        WebReply reply;
        bool ok;
        VkError::Kind kind;
        int code;
    };
    // Well over 20 MB in total; the layer must end this with TooLarge rather than a parsed reply.
    const QByteArray big = "{\"response\":{\"items\":[\"" + QByteArray(20 * 1024 * 1024, 'x') + "\"]}}";
    const Case cases[] = {
        {"items", WebReply::json(R"({"response":{"count":2,"items":[{"id":1},{"id":2}]}})"), true, VkError::Kind::None, 0},
        {"array", WebReply::json(R"({"response":[{"id":1}]})"), true, VkError::Kind::None, 0},
        {"captcha", WebReply::json(R"({"error":{"error_code":14,"error_msg":"Captcha needed"}})"), false, VkError::Kind::Api, 14},
        {"other error", WebReply::json(R"({"error":{"error_code":15,"error_msg":"Access denied"}})"), false, VkError::Kind::Api, 15},
        {"not json", WebReply::html("<html>maintenance</html>"), false, VkError::Kind::NotJson, 0},
        {"no response", WebReply::json(R"({"something":1})"), false, VkError::Kind::NotJson, 0},
        {"status", WebReply{502, "bad gateway", "text/plain"}, false, VkError::Kind::Http, 502},
        {"cut midway", WebReply{200, R"({"response":{"items":[{"id":1},{"id":2},{"id":3}]}})", "application/json", WebReply::Kind::Cut}, false, VkError::Kind::Network, -1},
        {"20 MB", WebReply::json(big), false, VkError::Kind::TooLarge, 0},
        {"never answers", WebReply{200, {}, "application/json", WebReply::Kind::Silent}, false, VkError::Kind::Network, -1},
    };
    VkStandIn vk;
    // Counts failed signals across all cases, on the one VkApi that serves them all.
    QSignalSpy failed(vk.api.get(), &VkApi::failed);
    int expectedFailures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the audio.get route for this case; the api and the session stay the same.
        vk.server.route(QStringLiteral("/method/audio.get"), c.reply);
        const auto r = callAndWait(vk, QStringLiteral("audio.get"), {{QStringLiteral("owner_id"), QStringLiteral("42")}});
        ASSERT_TRUE(r.has_value()) << "every call ends";
        EXPECT_EQ(r->ok, c.ok);
        EXPECT_EQ(r->error.kind, c.kind);
        // The cut and silent cases carry -1, so their error code is not checked.
        if (c.code >= 0) {
            EXPECT_EQ(r->error.code, c.code);
        }
        if (c.ok) {
            EXPECT_FALSE(r->items().isEmpty());
        } else {
            // No failure message may carry the access token.
            EXPECT_FALSE(r->error.message.contains(QStringLiteral("token-1"))) << r->error.message.toStdString();
        }
        expectedFailures += c.ok ? 0 : 1;
    }
    EXPECT_EQ(failed.count(), expectedFailures) << "each failure is reported once for the status line";
}

// Error 5 for token-1 makes the layer sign in again and repeat the call with the new token.
TEST(VkApiTest, RefusedTokenSignsInAgainOnceAndRepeatsTheCall) {
    VkStandIn vk;
    vk.answer(QStringLiteral("audio.get"), [](const WebRequest& r) {
        if (r.param(QStringLiteral("access_token")) == u"token-1")
            return WebReply::json(R"({"error":{"error_code":5,"error_msg":"User authorization failed"}})");
        return WebReply::json(R"({"response":{"items":[{"id":7}]}})");
    });
    QObject context;
    std::optional<VkReply> first;
    vk.api->call(QStringLiteral("audio.get"), {}, {}, &context, [&](const VkReply& r) { first = r; });
    // The first sign-in gives token-1, which VK refuses; the second gives token-2.
    QObject::connect(vk.session.get(), &VkSession::signedIn, &context, [&] { vk.nextToken = QStringLiteral("token-2"); });
    ASSERT_TRUE(waitFor([&] { return first.has_value(); }));
    EXPECT_TRUE(first->ok) << first->error.message.toStdString();
    // Two sign-ins and two requests: the refused one and the repeat.
    EXPECT_EQ(vk.browserOpens, 2);
    EXPECT_EQ(vk.session->token(), QStringLiteral("token-2"));
    EXPECT_EQ(vk.server.requestsTo(QStringLiteral("/method/audio.get")).size(), 2);

    // A token refused again right after a new sign-in is not chased in a loop.
    vk.nextToken = QStringLiteral("token-1");
    // Signs in again with token-1 queued, so the session now holds a token that will be refused.
    vk.session->signInAgain();
    ASSERT_TRUE(waitFor([&] { return vk.session->token() == u"token-1"; }));
    vk.answer(QStringLiteral("audio.get"), R"({"error":{"error_code":5,"error_msg":"User authorization failed"}})", true);
    // A refusal right after a fresh sign-in comes back as an error, with no further sign-in.
    const auto r = callAndWait(vk, QStringLiteral("audio.get"), {});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error.kind, VkError::Kind::Api);
    EXPECT_EQ(r->error.code, VkError::kTokenInvalid);
}

// Error 6 makes the layer pause and repeat; this first part succeeds on the third request.
TEST(VkApiTest, TooManyRequestsWaitsAndRepeatsABoundedNumberOfTimes) {
    VkStandIn vk;
    int calls = 0;
    vk.answer(QStringLiteral("audio.get"), [&calls](const WebRequest&) {
        return ++calls < 3 ? WebReply::json(R"({"error":{"error_code":6,"error_msg":"Too many requests per second"}})")
                           : WebReply::json(R"({"response":{"items":[]}})");
    });
    const auto r = callAndWait(vk, QStringLiteral("audio.get"), {});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(calls, 3);

    // From here every request answers error 6.
    vk.answer(QStringLiteral("audio.get"), R"({"error":{"error_code":6,"error_msg":"Too many requests per second"}})", true);
    const auto gaveUp = callAndWait(vk, QStringLiteral("audio.get"), {});
    ASSERT_TRUE(gaveUp.has_value());
    EXPECT_EQ(gaveUp->error.code, VkError::kTooManyRequests);
    // The 7 is the 3 requests of the first part plus this call's 4.
    EXPECT_EQ(vk.server.requestsTo(QStringLiteral("/method/audio.get")).size(), 3 + 4) << "the first try and three more";
}

TEST(VkApiTest, ANewCallOnALaneReplacesTheOldOneWhoseLateReplyIsDropped) {
    VkStandIn vk;
    vk.answer(QStringLiteral("audio.get"), [](const WebRequest& r) {
        // Owner 1 never gets an answer, so its call stays in flight.
        if (r.param(QStringLiteral("owner_id")) == u"1")
            return WebReply{200, {}, "application/json", WebReply::Kind::Silent};
        return WebReply::json(R"({"response":{"items":[{"id":2}]}})");
    });
    QObject context;
    std::optional<VkReply> oldReply, newReply, otherLane;
    vk.api->call(QStringLiteral("audio.get"), {{QStringLiteral("owner_id"), QStringLiteral("1")}}, QStringLiteral("list"), &context,
                 [&](const VkReply& r) { oldReply = r; });
    // Waits until the first request has reached the server, so the second call really replaces one
    // in flight.
    ASSERT_TRUE(waitFor([&] { return vk.server.requestsTo(QStringLiteral("/method/audio.get")).size() == 1; }));
    vk.api->call(QStringLiteral("audio.get"), {{QStringLiteral("owner_id"), QStringLiteral("2")}}, QStringLiteral("list"), &context,
                 [&](const VkReply& r) { newReply = r; });
    ASSERT_TRUE(waitFor([&] { return newReply.has_value(); }));
    ASSERT_TRUE(oldReply.has_value());
    // The replaced call's callback still runs, with Cancelled.
    EXPECT_EQ(oldReply->error.kind, VkError::Kind::Cancelled);
    EXPECT_TRUE(newReply->ok);
    EXPECT_EQ(newReply->items().at(0).toObject().value(QLatin1String("id")).toInt(), 2);

    // A call whose owner is gone is dropped without its callback.
    {
        // gone is destroyed at the end of this block, before the reply for owner 3 can arrive.
        QObject gone;
        vk.api->call(QStringLiteral("audio.get"), {{QStringLiteral("owner_id"), QStringLiteral("3")}}, {}, &gone,
                     [&](const VkReply& r) { otherLane = r; });
    }
    // A second call on no lane, so it does not replace owner 3's; pending() reaching 0 shows both
    // have ended.
    vk.api->call(QStringLiteral("audio.get"), {{QStringLiteral("owner_id"), QStringLiteral("4")}}, {}, &context, [](const VkReply&) {});
    ASSERT_TRUE(waitFor([&] { return vk.api->pending() == 0; }));
    // The call whose owner was gone ended without running its callback.
    EXPECT_FALSE(otherLane.has_value());
}

TEST(VkApiTest, WithoutASignInNothingIsSentAndTheCallsFail) {
    VkStandIn vk;
    // Acts as a user who closes the sign-in browser without signing in; the close is queued, so it
    // arrives after the browser was opened.
    vk.session->setBrowser([&vk](const QUrl& address) {
        if (!address.isEmpty())
            QMetaObject::invokeMethod(vk.session.get(), [&vk] { vk.session->browserClosed(); }, Qt::QueuedConnection);
    });
    const auto r = callAndWait(vk, QStringLiteral("audio.get"), {});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error.kind, VkError::Kind::NotSignedIn);
    // Not even the call itself reaches the server.
    EXPECT_TRUE(vk.server.requests().isEmpty());
}

} // namespace
} // namespace korvex
