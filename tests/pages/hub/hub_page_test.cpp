// The web hub in a real embedded browser against stand-ins on 127.0.0.1 for the vendor,
// YouTube and a radio directory: what loads and what does not, pop-ups, the station offer,
// full screen, leaving and coming back, and the quiet page after a stream starts.
#include "fake_web_server.h"
#include "pages/hub/artist_links.h"
#include "pages/hub/hub_page.h"
#include "pages/vk/vk_video_page.h"
#include "recording_navigator.h"
#include "test_support.h"
#include "ui/notebook_pages.h"
#include "vk_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::WebReply;
using test::waitFor;

QByteArray titled(const char* title, const QByteArray& body = {}) {
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + body +
           "</body></html>";
}

struct Hub {
    std::unique_ptr<test::TempProgramFolder> folder = std::make_unique<test::TempProgramFolder>(false);
    FakeWebServer vendor;    // also YouTube
    FakeWebServer directory; // a radio directory: another site
    QWidget window;
    QStackedWidget* main = new QStackedWidget(&window);
    QWidget* header = new QWidget(&window);
    QWidget* playerBar = new QWidget(&window);
    test::RecordingNavigator nav;
    int stops = 0;
    QList<QUrl> offers;
    QList<bool> fullScreen;
    QString caption;
    std::unique_ptr<HubPage> hub;

    Hub() {
        addNotebookPage(main, QStringLiteral("lib"), new QWidget);
        addNotebookPage(main, QStringLiteral("hub"), new QWidget);
        auto* col = new QVBoxLayout(&window);
        col->addWidget(header);
        col->addWidget(main, 1);
        col->addWidget(playerBar);
        header->setFixedHeight(20);
        playerBar->setFixedHeight(20);
        HubAddresses a;
        a.vendor = vendor.base();
        a.youTube = vendor.url(QStringLiteral("/yt"));
        a.googlePlay = vendor.url(QStringLiteral("/gp"));
        a.shoutcastHome = directory.url(QStringLiteral("/"));
        a.internetRadioHome = QUrl(QStringLiteral("https://radio.invalid/"));
        HubHooks h;
        h.stopPlayback = [this] { ++stops; };
        h.language = [] { return QStringLiteral("eng"); };
        h.offerStation = [this](const QUrl& u) { offers.append(u); };
        h.fullScreen = [this](bool on) { fullScreen.append(on); };
        h.setWindowCaption = [this](const QString& c) { caption = c; };
        hub = std::make_unique<HubPage>(HubFrame{main, header, playerBar}, std::move(h), nav, a);
        vendor.route(QStringLiteral("/hub/eng"), WebReply::html(titled("Hub in English")));
        vendor.route(QStringLiteral("/hub/rus/eng"), WebReply::html(titled("Quiet hub")));
        window.resize(900, 600);
        window.show();
    }
    QWebEnginePage* page() const { return hub->page(); }
    QString title() const { return page() ? page()->title() : QString(); }
    bool titleIs(const char* t, int ms = 20000) const {
        return waitFor([&] { return title() == QLatin1String(t); }, ms);
    }
    QVariant js(const QString& script) const {
        QVariant result;
        bool done = false;
        page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        waitFor([&] { return done; });
        return result;
    }
    void leave() { selectNotebookPage(main, QStringLiteral("lib")); }
};

// The hub button opens the vendor's page in the user's language; leaving discards the page
// (nothing plays on) and gives the header back; a stream started meanwhile brings the hub
// back on the quiet page, and without one it comes back on the last address.
TEST(HubPage, OpensInTheUsersLanguageLeavesNothingPlayingAndComesBack) {
    Hub h;
    h.hub->hubButton(QStringLiteral("Hub"));
    ASSERT_TRUE(h.titleIs("Hub in English"));
    EXPECT_EQ(h.vendor.requestsTo(QStringLiteral("/hub/eng")).size(), 1);
    EXPECT_EQ(h.hub->lastAddress(), h.vendor.url(QStringLiteral("/hub/eng")));
    EXPECT_TRUE(h.header->isHidden());
    EXPECT_TRUE(h.playerBar->isHidden());
    EXPECT_EQ(h.caption, QStringLiteral("Hub in English - Korvex"));
    EXPECT_GE(h.stops, 1) << "a hub page other than Google Play stops the player";
    EXPECT_TRUE(h.hub->mediaFlag());

    h.leave();
    ASSERT_TRUE(waitFor([&] {
        return h.page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
    }));
    EXPECT_FALSE(h.header->isHidden());
    EXPECT_FALSE(h.playerBar->isHidden());
    EXPECT_TRUE(h.caption.isEmpty());

    // Coming back restores the last address.
    h.hub->hubButton(QStringLiteral("Hub"));
    ASSERT_TRUE(waitFor([&] {
        return h.page()->lifecycleState() == QWebEnginePage::LifecycleState::Active;
    }));
    EXPECT_TRUE(h.titleIs("Hub in English"));
    EXPECT_EQ(h.hub->view()->url(), h.vendor.url(QStringLiteral("/hub/eng")));

    // A stream starts while another page shows: the hub is quietened, once.
    h.leave();
    h.hub->streamStarted();
    EXPECT_FALSE(h.hub->mediaFlag());
    h.hub->streamStarted();
    h.hub->hubButton(QStringLiteral("Hub"));
    ASSERT_TRUE(h.titleIs("Quiet hub"));
    EXPECT_EQ(h.vendor.requestsTo(QStringLiteral("/hub/rus/eng")).size(), 1);
    // While the hub is shown a stream start changes nothing.
    h.hub->streamStarted();
    QTest::qWait(200);
    EXPECT_EQ(h.vendor.requestsTo(QStringLiteral("/hub/rus/eng")).size(), 1);
}

// Links that are not web addresses do nothing; a pop-up loads in the hub itself.
TEST(HubPage, OnlyWebLinksLoadAndPopupsStayInTheHub) {
    Hub h;
    h.vendor.route(QStringLiteral("/links"), WebReply::html(titled("Links",
        "<a id=js href=\"javascript:document.title='ran'\">js</a>"
        "<a id=file href=\"file:///etc/hostname\">file</a>"
        "<a id=data href=\"data:text/html,<title>data</title>\">data</a>"
        "<a id=pop target=_blank href=\"/popped\">pop</a>")));
    h.vendor.route(QStringLiteral("/popped"), WebReply::html(titled("Popped")));
    h.hub->youTubeSearch(QStringLiteral("x"), false); // shows the hub
    h.hub->openDirectory(h.vendor.url(QStringLiteral("/links")), QStringLiteral("Links"));
    ASSERT_TRUE(h.titleIs("Links"));
    const QUrl links = h.hub->view()->url();
    for (const char* id : {"js", "file", "data"}) {
        SCOPED_TRACE(id);
        h.js(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
        QTest::qWait(400);
        EXPECT_EQ(h.title(), QStringLiteral("Links"));
        EXPECT_EQ(h.hub->view()->url(), links);
    }

    h.js(QStringLiteral("document.getElementById('pop').click()"));
    ASSERT_TRUE(h.titleIs("Popped"));
    EXPECT_EQ(h.hub->lastAddress(), h.vendor.url(QStringLiteral("/popped")));
}

// On a radio directory a playlist link is not saved: its address goes to the station offer
// and the bar's button appears. The same link on another site is refused.
TEST(HubPage, DirectoryPlaylistLinkOffersTheStation) {
    Hub h;
    const QByteArray links = "<a id=pl href=\"/tune.m3u\">Jazz FM</a>";
    h.directory.route(QStringLiteral("/"), WebReply::html(titled("Directory", links)));
    h.vendor.route(QStringLiteral("/other"), WebReply::html(titled("Other", links)));
    WebReply playlist(200, "#EXTM3U\n#EXTINF:-1,Jazz FM\nhttp://127.0.0.1:1/jazz\n", "audio/x-mpegurl");
    playlist.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=tune.m3u")));
    h.directory.route(QStringLiteral("/tune.m3u"), playlist);
    h.vendor.route(QStringLiteral("/tune.m3u"), playlist);

    h.hub->openDirectory(h.directory.url(QStringLiteral("/")), QStringLiteral("SHOUTcast"));
    ASSERT_TRUE(h.titleIs("Directory"));
    EXPECT_TRUE(h.hub->stationBarShown());
    auto* button = h.window.findChild<QPushButton*>(QStringLiteral("Button44"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    h.js(QStringLiteral("document.getElementById('pl').click()"));
    ASSERT_TRUE(waitFor([&] { return !h.offers.isEmpty(); }));
    EXPECT_EQ(h.offers.value(0), h.directory.url(QStringLiteral("/tune.m3u")));
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(h.title(), QStringLiteral("Directory")) << "the page stays";

    h.hub->home();
    h.hub->openDirectory(h.vendor.url(QStringLiteral("/other")), QStringLiteral("Other"));
    ASSERT_TRUE(h.titleIs("Other"));
    EXPECT_FALSE(h.hub->stationBarShown()) << "the bar follows the site, not the command";
    h.js(QStringLiteral("document.getElementById('pl').click()"));
    ASSERT_TRUE(waitFor([&] { return h.vendor.requestsTo(QStringLiteral("/tune.m3u")).size() == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(h.offers.size(), 1);
}

// A page's full screen switches the program's on and off; the program leaving full screen
// takes the page out of it too.
TEST(HubPage, PageFullScreenFollowsTheProgram) {
    Hub h;
    h.vendor.route(QStringLiteral("/video"), WebReply::html(titled("Video",
        "<div id=v style='width:50px;height:50px' onclick='this.requestFullscreen()'></div>")));
    h.hub->youTubeTv(QStringLiteral("TV"));
    h.hub->openDirectory(h.vendor.url(QStringLiteral("/video")), QStringLiteral("Video"));
    ASSERT_TRUE(h.titleIs("Video"));
    QTest::qWait(500); // the first frame, where clicks find the element
    // Full screen needs the user's gesture: a click on the element.
    const auto clickVideo = [&] {
        QWidget* target = h.hub->view()->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::mouseMove(target, QPoint(20, 20));
        QTest::qWait(100);
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::qWait(50);
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(20, 20));
    };
    clickVideo();
    ASSERT_TRUE(waitFor([&] { return h.fullScreen == QList<bool>{true}; }));
    h.js(QStringLiteral("document.exitFullscreen()"));
    ASSERT_TRUE(waitFor([&] { return h.fullScreen == QList<bool>({true, false}); }));

    clickVideo();
    ASSERT_TRUE(waitFor([&] { return h.fullScreen.size() == 3; }));
    h.hub->fullScreenLeft();
    ASSERT_TRUE(waitFor([&] {
        return h.js(QStringLiteral("document.fullscreenElement === null")).toBool();
    }));
}

// Without a network the hub shows its own page with the address as plain text and a retry.
TEST(HubPage, NoNetworkShowsTheRetryPage) {
    Hub h;
    QUrl gone;
    {
        FakeWebServer closed;
        gone = closed.url(QStringLiteral("/hub/eng"));
    }
    h.hub->openDirectory(gone, QStringLiteral("Gone"));
    ASSERT_TRUE(waitFor([&] { return h.hub->offline(); }, 20000));
    auto* text = h.window.findChild<QLabel*>(QStringLiteral("HubOfflineText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->text().contains(gone.toDisplayString()));
    EXPECT_TRUE(text->isVisible());

    h.hub->retryButton()->click();
    EXPECT_FALSE(h.hub->offline());
    ASSERT_TRUE(waitFor([&] { return h.hub->offline(); }, 20000)) << "tried again, still no network";

    h.hub->home(); // a reachable page takes the browser back
    ASSERT_TRUE(h.titleIs("Hub in English"));
    EXPECT_FALSE(h.hub->offline());
}

// A VK video plays in the hub with its description; an empty description leaves the panel
// hidden.
TEST(HubPage, VideoPlaysWithItsDescription) {
    Hub h;
    h.vendor.route(QStringLiteral("/video_ext.php"), WebReply::html(titled("VK player")));
    h.hub->playVideo(h.vendor.url(QStringLiteral("/video_ext.php")), QStringLiteral("Clip"),
                     QStringLiteral("Live <b>at</b> the club"));
    ASSERT_TRUE(h.titleIs("VK player"));
    EXPECT_TRUE(h.hub->descriptionShown());
    EXPECT_EQ(h.window.findChild<QPlainTextEdit*>(QStringLiteral("Memo6"))->toPlainText(),
              QStringLiteral("Live <b>at</b> the club"));
    EXPECT_EQ(h.nav.title, QStringLiteral("Clip"));
    h.hub->playVideo(h.vendor.url(QStringLiteral("/video_ext.php")), QStringLiteral("Clip 2"), QString());
    EXPECT_FALSE(h.hub->descriptionShown());
}

// The VK video view against a stand-in VK: my videos fill the grid, and a double click plays
// the chosen video's page in the hub with its description.
TEST(VkVideoView, DoubleClickPlaysTheVideoInTheHub) {
    Hub h;
    test::VkStandIn vk;
    vk.session->signIn();
    ASSERT_TRUE(waitFor([&] { return vk.session->isSignedIn(); }));
    const QString player = h.vendor.url(QStringLiteral("/video_ext.php")).toString();
    h.vendor.route(QStringLiteral("/video_ext.php"), WebReply::html(titled("VK player")));
    vk.answer(QStringLiteral("video.get"),
              "{\"count\":2,\"items\":[{\"id\":1,\"owner_id\":42,\"title\":\"First\",\"description\":\"\","
              "\"player\":\"" + player.toUtf8() + "?id=1\"},{\"id\":2,\"owner_id\":42,\"title\":\"Second\","
              "\"description\":\"Live set\",\"player\":\"" + player.toUtf8() + "?id=2\"}]}");
    VkVideo model(vk.api.get(), vk.session.get(), {h.vendor.base(), QUrl()});
    QStackedWidget showVk;
    addNotebookPage(&showVk, QStringLiteral("music"), new QWidget);
    addNotebookPage(&showVk, QStringLiteral("video"), new QWidget);
    VkVideoFrame f;
    f.showVk = &showVk;
    VkVideoHooks hooks;
    hooks.play = [&](const QUrl& u, const QString& title, const QString& description) {
        h.hub->playVideo(u, title, description);
    };
    VkVideoPage page(f, &model, h.nav, std::move(hooks));
    page.myVideos();
    QListWidget* grid = page.view();
    ASSERT_TRUE(waitFor([&] { return grid->count() == 2; }));
    EXPECT_EQ(grid->item(1)->text(), QStringLiteral("Second"));

    showVk.show();
    showVk.setCurrentIndex(1);
    grid->setCurrentRow(1);
    Q_EMIT grid->itemDoubleClicked(grid->item(1));
    ASSERT_TRUE(h.titleIs("VK player"));
    EXPECT_EQ(h.vendor.requestsTo(QStringLiteral("/video_ext.php")).value(0).param(QStringLiteral("id")),
              QStringLiteral("2"));
    EXPECT_TRUE(h.hub->descriptionShown());
    EXPECT_EQ(h.nav.title, QStringLiteral("Second"));
}

// The artist links search for the artist of the page they were opened for, one value each,
// and close the side panel; without an artist they do nothing.
TEST(ArtistLinks, SearchTheWebForThePagesArtist) {
    QWidget page;
    test::RecordingNavigator nav;
    QList<QUrl> opened;
    HubAddresses a;
    a.youTube = QUrl(QStringLiteral("https://yt.example"));
    a.googlePlay = QUrl(QStringLiteral("https://play.example"));
    a.twitter = QUrl(QStringLiteral("https://tw.example"));
    ArtistLinks links(&page, a, nav, [] { return QStringLiteral("https://duckduckgo.com/?q="); },
                      [&](const QUrl& u) { opened.append(u); });
    links.youTube()->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(links.youTube()->isEnabled());

    links.setArtist(QStringLiteral("Simon & Garfunkel"));
    nav.sideOpen = true;
    for (QToolButton* b : {links.youTube(), links.googlePlay(), links.twitter(), links.web()})
        b->click();
    const QString artist = QStringLiteral("Simon%20%26%20Garfunkel");
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("https://yt.example/results?search_query=") + artist);
    EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded),
              QStringLiteral("https://play.example/store/search?q=") + artist + QStringLiteral("&c=music"));
    EXPECT_EQ(opened[2].toString(QUrl::FullyEncoded),
              QStringLiteral("https://tw.example/search?q=") + artist + QStringLiteral("&src=typd"));
    EXPECT_EQ(opened[3].toString(QUrl::FullyEncoded), QStringLiteral("https://duckduckgo.com/?q=") + artist);
    EXPECT_FALSE(nav.sideOpen);
}

} // namespace
} // namespace korvex
