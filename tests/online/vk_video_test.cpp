// The VK video model against a stand-in VK: what each command sends, the play address each
// kind of item gets, paging, add and delete, and what a failed call leaves behind.
#include "online/vk/vk_video.h"
#include "vk_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::VkStandIn;
using test::WebReply;
using test::WebRequest;
using test::waitFor;

// The two sites whose player pages are played as they are; any other player host falls through to
// the video's files in vkVideoPlayAddress.
const VkVideoSites kSites{QUrl(QStringLiteral("https://vk.com/")),
                          QUrl(QStringLiteral("https://www.youtube.com"))};

QJsonObject video(int id, const QString& description = {}) {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("owner_id"), -77},
        {QStringLiteral("title"), QStringLiteral("Video %1").arg(id)},
        {QStringLiteral("description"), description},
        {QStringLiteral("photo_320"), QStringLiteral("https://pics.example/%1.jpg").arg(id)},
        {QStringLiteral("player"), QStringLiteral("https://vk.com/video_ext.php?oid=-77&id=%1").arg(id)}};
}

// A VK list body of n videos with ids first to first+n-1 and VK's total in "count"; page(5, 41,
// 45), for example, holds ids 41 to 45 of 45. It has no "response" wrapper, so the byte-array form
// of answer adds one, while a handler must add it itself.
QByteArray page(int n, int first, int total) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(video(first + i));
    return QJsonDocument(QJsonObject{{QStringLiteral("count"), total}, {QStringLiteral("items"), a}})
        .toJson(QJsonDocument::Compact);
}

// vk is declared before model, so the api and session whose raw pointers model receives exist
// before it and are destroyed after it.
struct Fixture {
    VkStandIn vk;
    VkVideo model{vk.api.get(), vk.session.get(), kSites};
    Fixture() {
        // Signing in first matters because the model takes the user's id, 42, from the session for
        // owner_id and target_id.
        vk.session->signIn(); // the stand-in's browser answers as user 42
        waitFor([this] { return vk.session->isSignedIn(); });
    }
    // Signal counts add up over the whole test, so this waits for at least count rather than
    // exactly count.
    bool changed(QSignalSpy& spy, int count) {
        return waitFor([&] { return spy.count() >= count; });
    }
};

// The play address: the player page on VK's or YouTube's site; otherwise the largest file,
// then the external address, then the player page wherever it is. Only web addresses count.
TEST(VkVideo, PlayAddressPrefersTheSitesPageThenTheLargestFile) {
    const auto item = [](const char* player, QJsonObject files) {
        return QJsonObject{{QStringLiteral("player"), QString::fromLatin1(player)},
                           {QStringLiteral("files"), files}};
    };
    // Two file sizes plus an external address: cases without a known site expect 720 over 240, and
    // expect external only when no mp4 file is present.
    const QJsonObject files{{QStringLiteral("mp4_240"), QStringLiteral("https://cdn.example/240.mp4")},
                            {QStringLiteral("mp4_720"), QStringLiteral("https://cdn.example/720.mp4")},
                            {QStringLiteral("external"), QStringLiteral("https://other.example/v")}};
    const struct {
        QJsonObject item;
        const char* play;
    } cases[] = {
        {item("https://vk.com/video_ext.php?id=1", files), "https://vk.com/video_ext.php?id=1"},
        {item("https://m.youtube.com/embed/x", files), "https://m.youtube.com/embed/x"},
        {item("https://player.example/1", files), "https://cdn.example/720.mp4"},
        {item("https://player.example/1",
              QJsonObject{{QStringLiteral("external"), QStringLiteral("https://other.example/v")}}),
         "https://other.example/v"},
        {item("https://player.example/1",
              QJsonObject{{QStringLiteral("mp4_360"), QStringLiteral("file:///etc/passwd")}}),
         "https://player.example/1"},
        {item("javascript:alert(1)", {}), ""},
        // A site's name inside another host is not that site.
        {item("https://vk.com.evil.example/x", files), "https://cdn.example/720.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.play);
        EXPECT_EQ(vkVideoPlayAddress(c.item, kSites).toString(), QString::fromLatin1(c.play));
    }
}

// My videos: twenty from offset 0, then the next and previous pages by twenty; the last
// page (by VK's count) offers no next page.
TEST(VkVideo, MyVideosPageByTwenty) {
    Fixture f;
    // Answers like VK for a list of 45: offset 0 gives ids 1 to 20, offset 20 gives 21 to 40, and
    // offset 40 gives qMin(20, 5) = 5 videos, ids 41 to 45. A missing offset reads as 0 through
    // toInt.
    f.vk.answer(QStringLiteral("video.get"), [](const WebRequest& r) {
        const int offset = r.param(QStringLiteral("offset")).toInt();
        const int n = qMin(20, 45 - offset);
        return WebReply::json("{\"response\":" + page(n, offset + 1, 45) + "}");
    });
    QSignalSpy changed(&f.model, &VkVideo::videosChanged);
    f.model.myVideos();
    ASSERT_TRUE(f.changed(changed, 1));
    const WebRequest first = f.vk.server.requestsTo(QStringLiteral("/method/video.get")).value(0);
    EXPECT_EQ(first.param(QStringLiteral("owner_id")), QStringLiteral("42"));
    EXPECT_EQ(first.param(QStringLiteral("count")), QStringLiteral("20"));
    // The first page leaves offset out instead of sending 0.
    EXPECT_FALSE(first.has(QStringLiteral("offset")));
    ASSERT_EQ(f.model.videos().size(), 20);
    EXPECT_EQ(f.model.videos().at(0).title, QStringLiteral("Video 1"));
    EXPECT_EQ(f.model.videos().at(0).ownerId, QStringLiteral("-77"));
    EXPECT_EQ(f.model.videos().at(0).picture.toString(), QStringLiteral("https://pics.example/1.jpg"));
    EXPECT_FALSE(f.model.previousShown());
    // 20 of 45 are shown, so there is a next page and no previous one.
    EXPECT_TRUE(f.model.nextShown());

    // Each step is a member-function pointer called on the model, with the offset, first id and
    // paging state expected afterwards; at offset 40, next is hidden because 40 + 20 reaches the
    // count of 45.
    const struct {
        void (VkVideo::*step)();
        int offset, firstId;
        bool previous, next;
    } steps[] = {{&VkVideo::nextPage, 20, 21, true, true},
                 {&VkVideo::nextPage, 40, 41, true, false},
                 {&VkVideo::previousPage, 20, 21, true, true},
                 {&VkVideo::previousPage, 0, 1, false, true}};
    // myVideos has already caused one change, so each step waits for one more.
    int seen = 1;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.offset);
        (f.model.*s.step)();
        ASSERT_TRUE(f.changed(changed, ++seen));
        EXPECT_EQ(f.model.offset(), s.offset);
        EXPECT_EQ(f.model.videos().at(0).id, QString::number(s.firstId));
        EXPECT_EQ(f.model.previousShown(), s.previous);
        EXPECT_EQ(f.model.nextShown(), s.next);
    }
    // At offset 0 previous sends nothing.
    const int sent = f.vk.server.requests().size();
    f.model.previousPage();
    // A short wait gives an asynchronous request time to reach the server before the count is
    // compared.
    QTest::qWait(50);
    EXPECT_EQ(f.vk.server.requests().size(), sent);
}

// A search sends its words as one value, asks for 22 and shows 20; paging keeps the words.
TEST(VkVideo, SearchShowsAllButTheLastTwoAndPagesWithItsWords) {
    Fixture f;
    // 22 videos out of a total of 500, matching the 22 the search asks for; the model shows only
    // the first 20.
    f.vk.answer(QStringLiteral("video.search"), page(22, 1, 500));
    QSignalSpy changed(&f.model, &VkVideo::videosChanged);
    // Plus, ampersand, equals, hash and Cyrillic letters would each split or end a query value if
    // sent raw; the server must read them back as one q.
    const QString words = QStringLiteral("a+b & c=d #1 Ёж");
    f.model.search(words);
    ASSERT_TRUE(f.changed(changed, 1));
    EXPECT_EQ(f.model.videos().size(), 20);
    EXPECT_EQ(f.model.list(), VkVideoList::Search);
    f.model.nextPage();
    ASSERT_TRUE(f.changed(changed, 2));
    const QList<WebRequest> sent = f.vk.server.requestsTo(QStringLiteral("/method/video.search"));
    ASSERT_EQ(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].method, QByteArray("POST"));
        EXPECT_EQ(sent[i].param(QStringLiteral("q")), words);
        EXPECT_EQ(sent[i].param(QStringLiteral("count")), QStringLiteral("22"));
        EXPECT_EQ(sent[i].param(QStringLiteral("filters")), QStringLiteral("mp4"));
        EXPECT_EQ(sent[i].param(QStringLiteral("adult")), QStringLiteral("0"));
        // The offset moves by 20, the number shown, not by the 22 asked for: 0, then 20.
        EXPECT_EQ(sent[i].param(QStringLiteral("offset")), QString::number(i * 20));
    }
    // Blank words send nothing.
    f.model.search(QStringLiteral("   "));
    // A query of only spaces sends nothing, so the count of search requests stays at 2.
    QTest::qWait(50);
    EXPECT_EQ(f.vk.server.requestsTo(QStringLiteral("/method/video.search")).size(), 2);
}

// Add and delete act on the chosen video by its id and owner; delete reloads my videos; a
// failed call leaves the list as it was and names the method.
TEST(VkVideo, AddDeleteAndFailures) {
    Fixture f;
    // Three videos with ids 1 to 3, all owned by -77; add and delete both answer with VK's plain
    // success value 1.
    f.vk.answer(QStringLiteral("video.get"), page(3, 1, 3));
    f.vk.answer(QStringLiteral("video.add"), QByteArray("1"));
    f.vk.answer(QStringLiteral("video.delete"), QByteArray("1"));
    QSignalSpy changed(&f.model, &VkVideo::videosChanged);
    QSignalSpy added(&f.model, &VkVideo::added);
    f.model.myVideos();
    ASSERT_TRUE(f.changed(changed, 1));

    // add takes a row index, so row 1 is the video with id 2, as the request below checks.
    f.model.add(1);
    ASSERT_TRUE(waitFor([&] { return added.count() == 1; }));
    const WebRequest add = f.vk.server.requestsTo(QStringLiteral("/method/video.add")).value(0);
    EXPECT_EQ(add.param(QStringLiteral("video_id")), QStringLiteral("2"));
    EXPECT_EQ(add.param(QStringLiteral("owner_id")), QStringLiteral("-77"));

    // Row 2 is id 3; target_id is the signed-in user 42, while owner_id is the video's own owner.
    f.model.remove(2);
    ASSERT_TRUE(f.changed(changed, 2)) << "delete reloads the own videos";
    const WebRequest del = f.vk.server.requestsTo(QStringLiteral("/method/video.delete")).value(0);
    EXPECT_EQ(del.method, QByteArray("GET"));
    EXPECT_EQ(del.param(QStringLiteral("target_id")), QStringLiteral("42"));
    EXPECT_EQ(del.param(QStringLiteral("video_id")), QStringLiteral("3"));
    EXPECT_EQ(del.param(QStringLiteral("owner_id")), QStringLiteral("-77"));

    // No video chosen: nothing is sent.
    const int sent = f.vk.server.requests().size();
    // -1 and 99 both lie outside the three rows, so neither sends a request.
    f.model.add(-1);
    f.model.remove(99);
    QTest::qWait(50);
    EXPECT_EQ(f.vk.server.requests().size(), sent);

    const QList<VkVideoItem> before = f.model.videos();
    // The search endpoint now answers HTTP 500 with plain text, which the model has to treat as a
    // failed call.
    f.vk.server.route(QStringLiteral("/method/video.search"), WebReply(500, "busy", "text/plain"));
    QSignalSpy status(&f.model, &VkVideo::statusMessage);
    f.model.search(QStringLiteral("x"));
    ASSERT_TRUE(waitFor([&] { return status.count() == 1; }));
    EXPECT_TRUE(status.at(0).at(0).toString().contains(QStringLiteral("video.search")));
    // The failed search keeps the earlier videos and the Mine list instead of switching to Search.
    EXPECT_EQ(f.model.videos(), before);
    EXPECT_EQ(f.model.list(), VkVideoList::Mine);
}

} // namespace
} // namespace korvex
