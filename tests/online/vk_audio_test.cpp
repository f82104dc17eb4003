// The VK audio model against a stand-in VK over HTTPS: what each command sends, how replies
// become rows, paging, per-row commands, and what a failed call leaves behind.
#include "core/duration_text.h"
#include "core/platform/secret_store.h"
#include "fake_web_server.h"
#include "online/network_access.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_audio.h"
#include "online/vk/vk_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::WebReply;
using test::WebRequest;
using Params = QList<QPair<QString, QString>>;

// One audio item with every member set: id 3 gives "Artist 3", "Title 3", lyrics_id 7003, owner 42
// and 185 s (3:05).
QJsonObject track(int id, const QString& title = {}) {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("owner_id"), 42},
        {QStringLiteral("artist"), QStringLiteral("Artist %1").arg(id)},
        {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Title %1").arg(id) : title},
        {QStringLiteral("duration"), 185},
        {QStringLiteral("date"), 1500000000},
        {QStringLiteral("url"), QStringLiteral("https://cs1.example/%1.mp3").arg(id)},
        {QStringLiteral("lyrics_id"), 7000 + id}};
}

// Wraps n items numbered from first as {"response":{"count":n,"items":[…]}}, so count is the size
// of this page, not a total.
QByteArray items(int n, int first = 1) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(track(first + i));
    return QJsonDocument(
               QJsonObject{{QStringLiteral("response"), QJsonObject{{QStringLiteral("count"), n},
                                                                    {QStringLiteral("items"), a}}}})
        .toJson(QJsonDocument::Compact);
}

// Wraps any value as a successful reply; response(12) is {"response":12}.
QByteArray response(const QJsonValue& v) {
    return QJsonDocument(QJsonObject{{QStringLiteral("response"), v}})
        .toJson(QJsonDocument::Compact);
}

// An error reply with a code and a message, sent as a 200 JSON body.
QByteArray vkError(int code, const QString& message) {
    return QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                      QJsonObject{{QStringLiteral("error_code"), code},
                                                  {QStringLiteral("error_msg"), message}}}})
        .toJson(QJsonDocument::Compact);
}

// The parameters as they arrived, without the token.
Params sent(const WebRequest& r) {
    // Keeps the arrival order, so tests compare order as well as values.
    Params p;
    for (const auto& kv : r.params)
        if (kv.first != u"access_token")
            p.append(kv);
    return p;
}

TEST(VkRows, ReadByMemberName) {
    // Has only a title and an id.
    QJsonObject partial{{QStringLiteral("title"), QStringLiteral("Only a title")},
                        {QStringLiteral("id"), 5}};
    const QJsonArray a{track(1), partial};
    // All keeps every item, so both become rows.
    const QList<VkTrackRow> rows = readVkTracks(a, VkRowRule::All);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].trackId, u"1");
    EXPECT_EQ(rows[0].ownerId, u"42");
    EXPECT_EQ(rows[0].artist, u"Artist 1");
    EXPECT_EQ(rows[0].url, u"https://cs1.example/1.mp3");
    EXPECT_EQ(rows[0].lyricsId, u"7001");
    EXPECT_EQ(rows[0].date, u"1500000000");
    // durationText is minutes:seconds without padding, and shownDuration is the padded form.
    EXPECT_EQ(rows[0].durationText(), u"3:5");
    EXPECT_EQ(rows[0].shownDuration(), u"3:05");
    // Members missing from the second item stay empty, never the first item's values.
    EXPECT_EQ(rows[1].title, u"Only a title");
    EXPECT_EQ(rows[1].trackId, u"5");
    EXPECT_TRUE(rows[1].artist.isEmpty());
    EXPECT_TRUE(rows[1].url.isEmpty());
    EXPECT_TRUE(rows[1].durationText().isEmpty());
    EXPECT_TRUE(rows[1].shownDuration().isEmpty());
}

TEST(VkRows, RowRulesAndDurations) {
    struct Case {
        int items;
        VkRowRule rule;
        int shown;
    };
    // AllButLastTwo drops the last two items, so 12 give 10 and two or fewer give none; All keeps
    // all 12.
    for (const Case& c :
         {Case{12, VkRowRule::AllButLastTwo, 10}, Case{2, VkRowRule::AllButLastTwo, 0},
          Case{1, VkRowRule::AllButLastTwo, 0}, Case{0, VkRowRule::AllButLastTwo, 0},
          Case{12, VkRowRule::All, 12}}) {
        QJsonArray a;
        for (int i = 0; i < c.items; ++i)
            a.append(track(i));
        EXPECT_EQ(readVkTracks(a, c.rule).size(), c.shown) << c.items;
    }
    struct Time {
        int seconds;
        const char* stored;
        const char* shown;
    };
    // vkTime never pads seconds and never rolls minutes into hours: 3725 s is 62 min 5 s, so
    // "62:5", while DurationText gives "1:02:05".
    for (const Time& t : {Time{185, "3:5", "3:05"}, Time{60, "1:0", "1:00"}, Time{0, "0:0", "0:00"},
                          Time{3600, "60:0", "1:00:00"}, Time{3725, "62:5", "1:02:05"}}) {
        EXPECT_EQ(vkTime(t.seconds), QLatin1String(t.stored));
        EXPECT_EQ(DurationText(t.seconds), QLatin1String(t.shown));
    }
}

TEST(VkRows, FriendFilterSelectsTheLastMatch) {
    const QList<VkFriend> friends{
        {QStringLiteral("1"), QStringLiteral("Anna"), QStringLiteral("Petrova"), {}},
        {QStringLiteral("2"), QStringLiteral("Boris"), QStringLiteral("Ivanov"), {}},
        {QStringLiteral("3"), QStringLiteral("Анна"), QStringLiteral("Иванова"), {}}};
    struct Case {
        const char* filter;
        int found;
    };
    // The result is the index of the last matching friend, or -1 for no match or a blank filter.
    // "an" matches index 0 and index 1 (through "Ivanov"), so 1. "ива" matches only index 2, and
    // "ivanov" does not match the Cyrillic name. The filter is trimmed and case is ignored. "a?na"
    // and "B*IV" both find rows, so ? and * are not taken literally.
    for (const Case& c :
         {Case{"ivanov", 1}, Case{"an", 1}, Case{"anna", 0}, Case{"  boris ", 1}, Case{"a?na", 0},
          Case{"ива", 2}, Case{"nobody", -1}, Case{"   ", -1}, Case{"B*IV", 1}})
        EXPECT_EQ(vkFriendMatching(friends, QString::fromUtf8(c.filter)), c.found) << c.filter;
}

// A signed-in model talking to the stand-in VK over HTTPS.
class VkAudioTest : public ::testing::Test {
protected:
    // Builds the session, api and model against the TLS server, then signs in by handing the
    // session the redirect a browser would have produced.
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        // The server's certificate comes from a test authority, which must be trusted before any
        // HTTPS call.
        trustAuthorities(test::TestCertificates::get().caPem);
        config.appId = QStringLiteral("1234567");
        config.authorizeUrl = server.url(QStringLiteral("/authorize"));
        config.redirectUrl = QUrl(QStringLiteral("https://oauth.example/blank.html"));
        config.apiBase = server.url(QStringLiteral("/method"));
        config.apiVersion = QStringLiteral("5.53");
        config.transferTimeoutMs = 5000;
        session = std::make_unique<VkSession>(config, &secrets);
        api = std::make_unique<VkApi>(config, session.get());
        // Repeats after errors such as error 6 wait only 10 ms here.
        api->setRetryPauseMs(10);
        audio = std::make_unique<VkAudio>(api.get(), session.get());
        bool asked = false;
        // asked records whether signIn opened the browser with an address.
        session->setBrowser([&asked](const QUrl& address) { asked = asked || !address.isEmpty(); });
        session->signIn();
        // Goes on once the browser was asked for an address or the session is already signed in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked || session->isSignedIn(); }, 5000));
        // The fragment carries token T and user 42; 42 is the owner of every list that follows.
        session->takeRedirect(QUrl(QStringLiteral(
            "https://oauth.example/blank.html#access_token=T&expires_in=0&user_id=42")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->isSignedIn(); }, 5000));
        // Replaces the browser callback before asked, a local of SetUp, goes out of scope.
        session->setBrowser([](const QUrl&) {});
        // Defaults: every list method answers; a test replaces the ones it looks at.
        reply(QStringLiteral("audio.get"), items(12));
        reply(QStringLiteral("audio.getCount"), response(12));
        reply(QStringLiteral("audio.getAlbums"), items(0));
        reply(QStringLiteral("audio.search"), items(12));
        // Popular answers a bare array of three rather than a count and items object, and each
        // change command answers 1.
        reply(QStringLiteral("audio.getPopular"),
              response(QJsonArray{track(1), track(2), track(3)}));
        reply(QStringLiteral("audio.getRecommendations"), items(5));
        for (const char* m : {"audio.add", "audio.delete", "audio.moveToAlbum", "audio.addAlbum",
                              "audio.deleteAlbum", "audio.setBroadcast"})
            reply(QString::fromLatin1(m), response(1));
    }

    void reply(const QString& method, const QByteArray& body) {
        server.route(QStringLiteral("/method/") + method, WebReply::json(body));
    }
    // The handler form serves replies that depend on the request or on test state.
    void reply(const QString& method, FakeWebServer::Handler handler) {
        server.route(QStringLiteral("/method/") + method, std::move(handler));
    }
    QList<WebRequest> to(const QString& method) const {
        return server.requestsTo(QStringLiteral("/method/") + method);
    }
    // Waits until the stand-in has no call of the model left unanswered.
    void settle() {
        // A handled reply can start a follow-up call, as the page-past-the-end fallback does, so
        // pending() is checked again after a short pause.
        ASSERT_TRUE(QTest::qWaitFor([&] { return api->pending() == 0; }, 10000));
        QTest::qWait(20);
        ASSERT_TRUE(QTest::qWaitFor([&] { return api->pending() == 0; }, 10000));
    }
    QStringList offsets() const {
        // Offsets of list requests in arrival order. The prefix also takes in audio.getCount,
        // audio.getAlbums and the other audio.get… methods, but only requests that carry offset
        // are kept.
        QStringList o;
        for (const WebRequest& r : server.requests())
            if (r.path.startsWith(u"/method/audio.get") || r.path == u"/method/audio.search")
                if (r.has(QStringLiteral("offset")))
                    o.append(r.param(QStringLiteral("offset")));
        return o;
    }

    // Declared first, so it is built before the session, api and model and destroyed after them.
    // Those three are destroyed in reverse order, model first.
    FakeWebServer server{FakeWebServer::Tls::On};
    // Keeps secrets in memory only.
    SecretStore secrets{SecretStore::Backend::MemoryOnly};
    VkConfig config;
    std::unique_ptr<VkSession> session;
    std::unique_ptr<VkApi> api;
    std::unique_ptr<VkAudio> audio;
};

TEST_F(VkAudioTest, EachListCommandSendsItsParametersInOrder) {
    // Four friends, ids 100–103, each with a photo.
    reply(QStringLiteral("friends.get"), [](const WebRequest&) {
        QJsonArray a;
        for (int i = 0; i < 4; ++i)
            a.append(QJsonObject{
                {QStringLiteral("id"), 100 + i},
                {QStringLiteral("first_name"), QStringLiteral("F%1").arg(i)},
                {QStringLiteral("last_name"), QStringLiteral("L%1").arg(i)},
                {QStringLiteral("photo_200"), QStringLiteral("https://p.example/%1.jpg").arg(i)}});
        return WebReply::json(response(QJsonObject{{QStringLiteral("items"), a}}));
    });
    // Search asks for the page size plus two (52) and top search for the top page size plus two
    // (257); my audio still asks for 1000 and chart track search for 10.
    audio->setPageSize(50);
    audio->setTopPageSize(255);
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* method;
        QByteArray verb;
        Params params;
    };
    // Builds the expected Params from literal pairs.
    const auto P = [](std::initializer_list<std::pair<const char*, const char*>> l) {
        Params p;
        for (const auto& [n, v] : l)
            p.append({QString::fromUtf8(n), QString::fromUtf8(v)});
        return p;
    };
    const QList<Case> cases{
        {"my audio", [&] { audio->myAudio(); }, "audio.get", "POST",
         P({{"v", "5.53"}, {"count", "1000"}, {"owner_id", "42"}})},
        {"popular", [&] { audio->popular(); }, "audio.getPopular", "POST",
         P({{"only_eng", "0"}, {"count", "700"}, {"v", "5.53"}})},
        {"recommendations", [&] { audio->recommendations(); }, "audio.getRecommendations", "POST",
         P({{"user_id", "42"}, {"count", "700"}, {"v", "5.53"}})},
        {"search", [&] { audio->search(QStringLiteral("words")); }, "audio.search", "POST",
         P({{"q", "words"}, {"v", "5.53"}, {"count", "52"}, {"search_own", "1"}, {"offset", "0"}})},
        {"albums", [&] { audio->albums(); }, "audio.getAlbums", "POST",
         P({{"owner_id", "42"}, {"count", "100"}, {"v", "5.53"}})},
        {"track count", [&] { audio->trackCount(); }, "audio.getCount", "GET",
         P({{"v", "5.53"}, {"owner_id", "42"}})},
        {"friends", [&] { audio->friends(); }, "friends.get", "GET",
         P({{"user_id", "42"}, {"order", "hints"}, {"fields", "photo_200,domain"}, {"v", "5.53"}})},
        {"friend chosen", [&] { audio->chooseFriend(1); }, "audio.get", "POST",
         P({{"v", "5.53"}, {"owner_id", "101"}, {"count", "1000"}})},
        {"top search", [&] { audio->topSearch(QStringLiteral("chart words")); }, "audio.search",
         "POST",
         P({{"q", "chart words"},
            {"v", "5.53"},
            {"count", "257"},
            {"search_own", "1"},
            {"offset", "0"}})},
        {"chart track", [&] { audio->chartTrackSearch(QStringLiteral("Artist - Song")); },
         "audio.search", "POST",
         P({{"q", "Artist - Song"},
            {"v", "5.53"},
            {"count", "10"},
            {"search_own", "1"},
            {"offset", "0"}})},
    };
    for (const Case& c : cases) {
        // The list owner is the user again for each case.
        audio->myAudio();
        settle();
        // Cleared after settling, so got holds only this case's requests.
        server.clearRequests();
        c.run();
        settle();
        const QList<WebRequest> got = to(QString::fromLatin1(c.method));
        ASSERT_FALSE(got.isEmpty()) << c.what;
        EXPECT_EQ(got.first().method, c.verb) << c.what;
        // Exact order is compared, and it differs from method to method.
        EXPECT_EQ(sent(got.first()), c.params) << c.what;
        // The token from sign-in goes on every call; it is checked apart from the other
        // parameters.
        EXPECT_EQ(got.first().param(QStringLiteral("access_token")), u"T") << c.what;
    }
    // The friend's list: the header names the friend and shows the friend's photo.
    EXPECT_EQ(audio->friendList().size(), 2); // all but the last two
    // Friend index 1 is id 101, "F1 L1".
    audio->chooseFriend(1);
    settle();
    EXPECT_EQ(audio->listOwner(), u"101");
    EXPECT_EQ(audio->ownerName(), u"F1 L1");
    EXPECT_EQ(audio->friendPhoto(), u"https://p.example/1.jpg");
    EXPECT_EQ(audio->listKind(), VkListKind::Friend);
}

TEST_F(VkAudioTest, RowRulesPerList) {
    // My audio keeps all 12 rows, while search, popular and a two-item search keep all but the
    // last two: 10, 1 and 0.
    audio->myAudio();
    settle();
    EXPECT_EQ(audio->tracks().size(), 12);
    audio->search(QStringLiteral("x"));
    settle();
    EXPECT_EQ(audio->tracks().size(), 10);
    audio->popular();
    settle();
    EXPECT_EQ(audio->tracks().size(), 1); // three in the bare array, all but the last two
    reply(QStringLiteral("audio.search"), items(2));
    audio->search(QStringLiteral("y"));
    settle();
    EXPECT_TRUE(audio->tracks().isEmpty());
}

TEST_F(VkAudioTest, SearchWordsArriveExactly) {
    const QString words = QStringLiteral("a+b & c=d #1 Ёж %");
    // The view becomes Search only once the reply has arrived.
    audio->search(words);
    settle();
    const QList<WebRequest> got = to(QStringLiteral("audio.search"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().param(QStringLiteral("q")), words);
    EXPECT_EQ(audio->view(), VkView::Search);
}

TEST_F(VkAudioTest, PagingOfMyAudio) {
    // 1500 tracks need two pages of 1000; the handler reads count by reference, so the loop below
    // can change it.
    int count = 1500;
    reply(QStringLiteral("audio.getCount"),
          [&count](const WebRequest&) { return WebReply::json(response(count)); });
    audio->myAudio();
    settle();
    EXPECT_TRUE(audio->nextShown());
    EXPECT_FALSE(audio->previousShown());
    // Next asks from offset 1000 with count 1002, the page size plus two.
    audio->nextPage();
    settle();
    EXPECT_TRUE(audio->previousShown());
    audio->nextPage();
    settle();
    // Going back from offset 2000 asks from 1800, as the offsets below show, and pageCounter
    // follows the offset.
    audio->previousPage();
    settle();
    EXPECT_EQ(offsets(), (QStringList{QStringLiteral("1000"), QStringLiteral("2000"),
                                      QStringLiteral("1800")}));
    EXPECT_EQ(audio->pageCounter(), 1800);
    EXPECT_TRUE(audio->previousShown());
    // Index 0 is myAudio's first page and index 1 the first nextPage.
    const QList<WebRequest> pages = to(QStringLiteral("audio.get"));
    EXPECT_EQ(sent(pages.at(1)), (Params{{QStringLiteral("v"), QStringLiteral("5.53")},
                                         {QStringLiteral("count"), QStringLiteral("1002")},
                                         {QStringLiteral("offset"), QStringLiteral("1000")},
                                         {QStringLiteral("owner_id"), QStringLiteral("42")}}));

    // Exactly 1000 tracks: no next page; 1001: there is one.
    for (auto [n, shown] : {std::pair{1000, false}, std::pair{1001, true}}) {
        count = n;
        audio->myAudio();
        settle();
        EXPECT_EQ(audio->nextShown(), shown) << n;
        EXPECT_EQ(audio->pageCounter(), 0);
    }
}

TEST_F(VkAudioTest, NextPagePastTheEndStartsOver) {
    // The count promises more pages, but any request with an offset comes back empty.
    reply(QStringLiteral("audio.getCount"), response(5000));
    reply(QStringLiteral("audio.get"), [](const WebRequest& r) {
        return WebReply::json(r.has(QStringLiteral("offset")) ? items(0) : items(12));
    });
    audio->myAudio();
    settle();
    server.clearRequests();
    audio->nextPage();
    settle();
    const QList<WebRequest> got = to(QStringLiteral("audio.get"));
    // The empty page at offset 1000 makes the model fall back to a plain my-audio request, so two
    // requests arrive.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got.at(0).param(QStringLiteral("offset")), u"1000");
    EXPECT_EQ(got.at(1).param(QStringLiteral("count")), u"1000"); // My audio again
    EXPECT_FALSE(got.at(1).has(QStringLiteral("offset")));
    EXPECT_EQ(audio->pageCounter(), 0);
    EXPECT_EQ(audio->tracks().size(), 12);
}

// Search pages step the offset by one (0, 1, 0), unlike my audio's row offsets.
TEST_F(VkAudioTest, PagingOfSearchAndTopSearch) {
    audio->search(QStringLiteral("x"));
    settle();
    EXPECT_TRUE(audio->nextShown());
    EXPECT_FALSE(audio->previousShown());
    audio->nextPage();
    settle();
    EXPECT_TRUE(audio->previousShown());
    audio->previousPage();
    settle();
    EXPECT_FALSE(audio->previousShown());
    EXPECT_EQ(audio->pageCounter(), 0);
    EXPECT_EQ(offsets(),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(audio->tracks().size(), 10);

    server.clearRequests();
    audio->topSearch(QStringLiteral("top"));
    settle();
    // Top search keeps its own offset: 0, 1, 2, then back to 1 and 0.
    audio->topNext();
    settle();
    audio->topNext();
    settle();
    EXPECT_TRUE(audio->topPreviousShown());
    audio->topPrevious();
    settle();
    EXPECT_TRUE(audio->topPreviousShown());
    audio->topPrevious();
    settle();
    EXPECT_FALSE(audio->topPreviousShown());
    EXPECT_EQ(offsets(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("1"), QStringLiteral("0")}));
    // The 12 default items less the last two.
    EXPECT_EQ(audio->topTracks().size(), 10);
    // The music list kept its own rows and counter.
    EXPECT_EQ(audio->pageCounter(), 0);
}

TEST_F(VkAudioTest, PerRowCommandsSendOneRequestPerRow) {
    audio->myAudio();
    settle();
    // Album ids 900–902, so album index 2 is 902.
    reply(QStringLiteral("audio.getAlbums"), items(3, 900));
    audio->albums();
    settle();
    ASSERT_EQ(audio->albumList().size(), 3); // three albums, three entries
    server.clearRequests();

    // Rows 0 and 3 hold ids 1 and 4, sent as one audio.add each.
    audio->add({audio->tracks().at(0), audio->tracks().at(3)});
    // Rows 1 and 2 hold ids 2 and 3, sent as one audio.moveToAlbum each, the first with audio_ids
    // 2.
    audio->moveToAlbum({1, 2}, 2);
    audio->moveToAlbum({1}, -1); // no album chosen: nothing
    // Rows 4 and 5 hold ids 5 and 6. Once deleted, the rows go, so 10 remain and row 4 now holds
    // id 7.
    audio->remove({4, 5});
    settle();
    const QList<WebRequest> added = to(QStringLiteral("audio.add"));
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(sent(added.at(1)), (Params{{QStringLiteral("v"), QStringLiteral("5.53")},
                                         {QStringLiteral("audio_id"), QStringLiteral("4")},
                                         {QStringLiteral("owner_id"), QStringLiteral("42")}}));
    const QList<WebRequest> moved = to(QStringLiteral("audio.moveToAlbum"));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(sent(moved.at(0)), (Params{{QStringLiteral("audio_ids"), QStringLiteral("2")},
                                         {QStringLiteral("album_id"), QStringLiteral("902")},
                                         {QStringLiteral("v"), QStringLiteral("5.53")}}));
    const QList<WebRequest> deleted = to(QStringLiteral("audio.delete"));
    ASSERT_EQ(deleted.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(deleted.at(i).param(QStringLiteral("audio_id")), QString::number(5 + i));
        EXPECT_EQ(deleted.at(i).params.size(), 4); // v, audio_id, owner_id, access_token
    }
    EXPECT_EQ(audio->tracks().size(), 10);
    EXPECT_EQ(audio->tracks().at(4).trackId, u"7");
}

TEST_F(VkAudioTest, DeleteRefusedKeepsTheRow) {
    audio->myAudio();
    settle();
    // A refused delete leaves the row in place and reports once through statusMessage with the
    // error text.
    reply(QStringLiteral("audio.delete"), vkError(15, QStringLiteral("Access denied")));
    QSignalSpy status(audio.get(), &VkAudio::statusMessage);
    audio->remove({0});
    settle();
    EXPECT_EQ(audio->tracks().size(), 12);
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status.first().first().toString().contains(u"Access denied"));
}

TEST_F(VkAudioTest, AlbumsNewDeleteAndChoose) {
    audio->myAudio();
    settle();
    QList<QJsonObject> albums{QJsonObject{{QStringLiteral("id"), 501},
                                          {QStringLiteral("title"), QStringLiteral("Road")}}};
    // Reads albums by reference at each request, so clearing it later changes what the next
    // getAlbums returns.
    reply(QStringLiteral("audio.getAlbums"), [&albums](const WebRequest&) {
        QJsonArray a;
        for (const QJsonObject& o : albums)
            a.append(o);
        return WebReply::json(response(QJsonObject{{QStringLiteral("items"), a}}));
    });
    server.clearRequests();
    // A blank title sends nothing.
    audio->newAlbum(QStringLiteral("   "));
    settle();
    EXPECT_TRUE(to(QStringLiteral("audio.addAlbum")).isEmpty());

    audio->newAlbum(QStringLiteral("Road & Rain"));
    settle();
    ASSERT_EQ(to(QStringLiteral("audio.addAlbum")).size(), 1);
    EXPECT_EQ(to(QStringLiteral("audio.addAlbum")).first().param(QStringLiteral("title")),
              u"Road & Rain");
    // The first album opened.
    const QList<WebRequest> opened = to(QStringLiteral("audio.get"));
    ASSERT_EQ(opened.size(), 1);
    // An album asks with album_id and count 1002, and no offset.
    EXPECT_EQ(sent(opened.first()), (Params{{QStringLiteral("v"), QStringLiteral("5.53")},
                                            {QStringLiteral("owner_id"), QStringLiteral("42")},
                                            {QStringLiteral("album_id"), QStringLiteral("501")},
                                            {QStringLiteral("count"), QStringLiteral("1002")}}));
    EXPECT_EQ(audio->view(), VkView::Album);
    EXPECT_FALSE(audio->nextShown());

    // Sends album 501. albums is cleared before settle runs the event loop, so any getAlbums
    // answered after this returns no albums.
    audio->deleteAlbum(0);
    albums.clear();
    settle();
    EXPECT_EQ(to(QStringLiteral("audio.deleteAlbum")).first().param(QStringLiteral("album_id")),
              u"501");
    EXPECT_TRUE(audio->albumList().isEmpty());
    // Deleting the open album leaves no tracks shown.
    EXPECT_TRUE(audio->tracks().isEmpty());
}

TEST_F(VkAudioTest, FriendsGoBackToTheRememberedFriend) {
    // Five friends, ids 100–104; the list keeps all but the last two.
    reply(QStringLiteral("friends.get"), [](const WebRequest&) {
        QJsonArray a;
        for (int i = 0; i < 5; ++i)
            a.append(QJsonObject{{QStringLiteral("id"), 100 + i},
                                 {QStringLiteral("first_name"), QStringLiteral("F")},
                                 {QStringLiteral("last_name"), QString::number(i)}});
        return WebReply::json(response(QJsonObject{{QStringLiteral("items"), a}}));
    });
    audio->myAudio();
    settle();
    // The first friends() returns false, since there is no friend to go back to yet, and sends
    // friends.get.
    EXPECT_FALSE(audio->friends());
    settle();
    ASSERT_EQ(audio->friendList().size(), 3);
    // Index 2 is id 102.
    audio->chooseFriend(2);
    settle();
    // Recommendations while a friend is chosen ask for that friend's, with user_id 102, and mark
    // the way back.
    audio->recommendations();
    settle();
    EXPECT_TRUE(audio->returnsToFriend());
    EXPECT_EQ(
        to(QStringLiteral("audio.getRecommendations")).last().param(QStringLiteral("user_id")),
        u"102");
    server.clearRequests();
    // With a remembered friend, friends() returns true, sends no friends.get and opens that
    // friend's audio again, clearing the mark.
    EXPECT_TRUE(audio->friends());
    settle();
    EXPECT_TRUE(to(QStringLiteral("friends.get")).isEmpty());
    EXPECT_EQ(to(QStringLiteral("audio.get")).first().param(QStringLiteral("owner_id")), u"102");
    EXPECT_FALSE(audio->returnsToFriend());
    EXPECT_EQ(audio->view(), VkView::Friends);
}

TEST_F(VkAudioTest, FailedCallsLeaveTheListsAndNameTheError) {
    audio->myAudio();
    settle();
    // The rows shown before the failures; each failure must leave them exactly so.
    const QList<VkTrackRow> before = audio->tracks();
    QSignalSpy status(audio.get(), &VkAudio::statusMessage);
    struct Case {
        const char* what;
        WebReply reply;
        const char* named;
    };
    // A 40-item reply cut midway.
    WebReply cut = WebReply::json(items(40));
    cut.kind = WebReply::Kind::Cut;
    // A 500 status with an empty JSON object.
    WebReply http = WebReply::json("{}");
    http.status = 500;
    const QList<Case> cases{
        {"captcha", WebReply::json(vkError(14, QStringLiteral("Captcha needed"))),
         "Captcha needed"},
        {"other error",
         WebReply::json(vkError(100, QStringLiteral("One of the parameters is invalid"))),
         "parameters"},
        {"not json", WebReply::html("<html>busy</html>"), ""},
        {"cut midway", cut, ""},
        {"server error", http, ""},
    };
    for (const Case& c : cases) {
        server.route(QStringLiteral("/method/audio.search"), c.reply);
        status.clear();
        audio->search(QStringLiteral("x"));
        settle();
        // The list and view stay as they were; a failed search does not switch to Search.
        EXPECT_EQ(audio->tracks(), before) << c.what;
        EXPECT_EQ(audio->view(), VkView::MyAudio) << c.what;
        // One status line per failure, naming the method and, for API errors, the error text, but
        // never the token's parameter name.
        ASSERT_EQ(status.size(), 1) << c.what;
        const QString text = status.first().first().toString();
        EXPECT_TRUE(text.contains(u"audio.search")) << c.what;
        EXPECT_TRUE(text.contains(QLatin1String(c.named))) << c.what << " " << text.toStdString();
        EXPECT_FALSE(text.contains(u"access_token")) << c.what;
    }
}

TEST_F(VkAudioTest, NewerListRequestReplacesTheOneInFlight) {
    // Popular never answers, so its call is still in flight when the search starts.
    WebReply silent = WebReply::json(items(3));
    silent.kind = WebReply::Kind::Silent;
    server.route(QStringLiteral("/method/audio.getPopular"), silent);
    audio->popular();
    QTest::qWait(100);
    audio->search(QStringLiteral("later"));
    settle();
    // The newer search replaces it: its 12 items show as 10 rows and the view is Search.
    EXPECT_EQ(audio->view(), VkView::Search);
    EXPECT_EQ(audio->tracks().size(), 10);
}

TEST_F(VkAudioTest, BroadcastLyricsAndPlayingTrack) {
    audio->myAudio();
    settle();
    server.clearRequests();
    // Track 456 of owner -77, joined as "-77_456" for the broadcast.
    audio->setPlayingTrack(QStringLiteral("456"), QStringLiteral("-77"));
    audio->broadcast(true);
    settle();
    audio->broadcast(false);
    settle();
    audio->addPlaying();
    settle();
    const QList<WebRequest> b = to(QStringLiteral("audio.setBroadcast"));
    ASSERT_EQ(b.size(), 2);
    // The broadcast goes to the user, 42.
    EXPECT_EQ(b.at(0).param(QStringLiteral("target_ids")), u"42");
    EXPECT_EQ(b.at(0).param(QStringLiteral("audio")), u"-77_456");
    EXPECT_TRUE(b.at(1).has(QStringLiteral("audio")));
    // Switching the broadcast off still sends audio, but empty.
    EXPECT_TRUE(b.at(1).param(QStringLiteral("audio")).isEmpty());
    ASSERT_EQ(to(QStringLiteral("audio.add")).size(), 1);
    // addPlaying adds the playing track under its own owner, not the user's.
    EXPECT_EQ(to(QStringLiteral("audio.add")).first().param(QStringLiteral("audio_id")), u"456");
    EXPECT_EQ(to(QStringLiteral("audio.add")).first().param(QStringLiteral("owner_id")), u"-77");

    // Quotes, a newline and tags that must come back unchanged.
    const QString text = QStringLiteral("Line \"one\"\nLine <b>two</b>");
    reply(
        QStringLiteral("audio.getLyrics"),
        response(QJsonObject{{QStringLiteral("lyrics_id"), 7003}, {QStringLiteral("text"), text}}));
    QSignalSpy lyrics(audio.get(), &VkAudio::lyricsReady);
    // Row 2 holds id 3, so lyrics_id 7003 is asked for.
    audio->lyrics(2);
    settle();
    EXPECT_EQ(to(QStringLiteral("audio.getLyrics")).first().param(QStringLiteral("lyrics_id")),
              u"7003");
    ASSERT_EQ(lyrics.size(), 1);
    // The heading is title, a hyphen, then artist.
    EXPECT_EQ(lyrics.first().at(0).toString(), u"Title 3-Artist 3");
    EXPECT_EQ(lyrics.first().at(1).toString(), text);
    audio->lyrics(99); // no such row: nothing sent
    settle();
    EXPECT_EQ(to(QStringLiteral("audio.getLyrics")).size(), 1);
}

TEST_F(VkAudioTest, ProfileAndChartList) {
    // A first name containing markup.
    reply(QStringLiteral("users.get"),
          response(QJsonArray{QJsonObject{
              {QStringLiteral("id"), 42},
              {QStringLiteral("first_name"), QStringLiteral("<i>Ivan</i>")},
              {QStringLiteral("last_name"), QStringLiteral("Petrov")},
              {QStringLiteral("photo_200"), QStringLiteral("https://p.example/me.jpg")}}}));
    QSignalSpy profile(audio.get(), &VkAudio::profileChanged);
    audio->profile();
    settle();
    ASSERT_EQ(profile.size(), 1);
    // First and last name joined by a space, with the markup kept as is.
    EXPECT_EQ(profile.first().at(0).toString(), u"<i>Ivan</i> Petrov");
    EXPECT_EQ(profile.first().at(1).toString(), u"https://p.example/me.jpg");
    const WebRequest r = to(QStringLiteral("users.get")).first();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.param(QStringLiteral("user_ids")), u"42");
    EXPECT_EQ(r.param(QStringLiteral("fields")), u"photo_200");

    // One row per chart track search; a search without results adds none.
    reply(QStringLiteral("audio.search"), [](const WebRequest& r) {
        // "none" gets two items, which the search row rule drops, so that search adds no row; the
        // others get ten items starting at id 300.
        return WebReply::json(r.param(QStringLiteral("q")) == u"none" ? items(2) : items(10, 300));
    });
    audio->chartTrackSearch(QStringLiteral("a"));
    audio->chartTrackSearch(QStringLiteral("none"));
    audio->chartTrackSearch(QStringLiteral("b"));
    settle();
    ASSERT_EQ(audio->chartTracks().size(), 2);
    EXPECT_EQ(audio->chartTracks().at(0).trackId, u"300");
}

} // namespace
} // namespace korvex
