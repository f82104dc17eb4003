// The top-chart page in the real main window against a stand-in Last.fm (HTTP) and a stand-in
// VK (HTTPS): the chart page (file and view) with a hostile artist name, the artist page with
// its four tabs, the similar artists' walk with its history, replies missing elements or never
// coming, the chart playlist from a 50-track chart, the cover search taken into the tag editor
// and the cover of a playing online track.
#include "core/lang/interface_texts.h"
#include "fake_web_server.h"
#include "lastfm_test_support.h"
#include "media_fixtures.h"
#include "online/lastfm/chart_page.h"
#include "online/network_access.h"
#include "online/vk/vk_session.h"
#include "pages/lastfm/chart_web_page.h"
#include "pages/lastfm/lastfm_pages.h"
#include "pages/tags/tag_editor_page.h"
#include "pages/vk/vk_pages.h"
#include "playback/player_core.h"
#include "player/player_controllers.h"
#include "player_fixture.h"
#include "shell/main_window.h"
#include "shell/subsystems.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::kHostileName;
using test::WebReply;
using test::WebRequest;

// Builds the JSON body of a VK audio.search reply from (artist, title) pairs. Ids count up from 1
// and each item's url points at /audio/<id>.vk.mp3 on the `audio` server. A non-empty list gets
// two filler items appended, so two pairs become four items with ids 1 to 4 and count 4. That is
// why the playback test routes four audio paths and why a two-track reply shows as two rows. An
// empty list gives count 0 and no items.
QByteArray vkTracks(const QList<QPair<QString, QString>>& artistAndTitle, const FakeWebServer& audio) {
    QJsonArray a;
    int id = 1;
    // VK's top-chart list drops the last two items of a reply.
    QList<QPair<QString, QString>> all = artistAndTitle;
    // The fillers are only added to a non-empty list, so "nothing found" stays a reply with zero
    // items.
    if (!all.isEmpty())
        all << QPair<QString, QString>{QStringLiteral("x"), QStringLiteral("x")} << QPair<QString, QString>{QStringLiteral("y"), QStringLiteral("y")};
    for (const auto& [artist, title] : all) {
        a.append(QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("owner_id"), 42},
                             {QStringLiteral("artist"), artist},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("duration"), 20},
                             {QStringLiteral("url"), audio.url(QStringLiteral("/audio/%1.vk.mp3").arg(id)).toString()}});
        ++id;
    }
    // Wraps the items as {"response":{"count":n,"items":[…]}}, where count is the item count
    // including the two fillers.
    return QJsonDocument(QJsonObject{{QStringLiteral("response"),
                                      QJsonObject{{QStringLiteral("count"), a.size()}, {QStringLiteral("items"), a}}}})
        .toJson(QJsonDocument::Compact);
}

class LastFmPageTest : public ::testing::Test {
protected:
    void start() {
        ASSERT_TRUE(vkServer.isListening());
        const QString ca = test::TestCertificates::get().caPem;
        trustAuthorities(ca);
        // VK finds "<artist> song" for a word search, nothing for NOBODY or an album of the
        // artist called "Album 3", and one track titled as the line of a chart track search.
        vkServer.route(QStringLiteral("/method/audio.search"), [this](const WebRequest& r) {
            // Every query is recorded in `searches`, in arrival order, so tests can check what was
            // asked and in which order.
            const QString q = r.param(QStringLiteral("q"));
            searches.append(q);
            // Queries arrive upper-cased (for example "CHER Album 3"). "NOBODY" or a trailing
            // "Album 3" get an empty reply, which drives the tests' "nothing found" notices.
            if (q.contains(u"NOBODY") || q.endsWith(u"Album 3"))
                return WebReply::json(vkTracks({}, audio));
            // A chart line "Believe - Cher" becomes one track with artist "Cher" (the part after "
            // - ") and title "Believe" (the part before).
            if (q.contains(u" - "))
                return WebReply::json(vkTracks({{q.section(QStringLiteral(" - "), 1), q.section(QStringLiteral(" - "), 0, 0)}}, audio));
            // Any other query q yields two tracks by "Found q", titled "Song 1" and "Song 2"; the
            // tests then expect two rows and the artist "Found CHER".
            return WebReply::json(vkTracks({{QStringLiteral("Found ") + q, QStringLiteral("Song 1")},
                                            {QStringLiteral("Found ") + q, QStringLiteral("Song 2")}},
                                           audio));
        });
        // Playback goes to the "null" output with the environment override removed, so the tests
        // need no sound device.
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = QStringLiteral("null");
        lastfm.server.route(QStringLiteral("/"), WebReply::html("site"));
        folder.write(QStringLiteral("zunosys/findfolder.ini"), {});
        // TransferTimeoutMs is kept short; the silent-reply test waits up to 15 s for its notice.
        const QByteArray ini =
            "[VK]\r\nAppId=1234567\r\nAuthorizeUrl=" + vkServer.url(QStringLiteral("/authorize")).toEncoded() +
            "\r\nRedirectUrl=https://oauth.example/blank.html\r\nApiBase=" +
            vkServer.url(QStringLiteral("/method")).toEncoded() + "\r\nApiVersion=5.53\r\n[LastFm]\r\nApiBase=" +
            lastfm.config.apiBase.toEncoded() + "\r\nApiKey=" + lastfm.config.apiKey.toLatin1() +
            "\r\nWebBase=" + lastfm.config.webBase.toEncoded() + "\r\n[Network]\r\nCaCertificates=" + ca.toUtf8() +
            "\r\nTransferTimeoutMs=1500\r\n";
        folder.write(QStringLiteral("zunosys/services.ini"), ini);
        window = std::make_unique<MainWindow>(QStringList{});
        // The mode starter is replaced by a no-op, so no other mode is launched from the window.
        window->setModeStarter([](const QString&) {});
        // Subsystems is built over the already constructed window; TearDown therefore resets it
        // before the window.
        subsystems = std::make_unique<Subsystems>(*window);
        window->resize(1100, 720);
        window->show();
        // Waits for the window to be exposed; visibility checks in the tests depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(subsystems->lastFmPages(), nullptr);
        VkSession& session = subsystems->vkPages()->session();
        bool asked = false;
        // The sign-in flow hands its authorize URL to this browser callback instead of opening
        // one; any non-empty URL counts as asked.
        session.setBrowser([&asked](const QUrl& a) { asked = asked || !a.isEmpty(); });
        session.signIn();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000));
        // Feeds back the redirect with a token in its fragment. The session must accept it before
        // any VK search can run.
        session.takeRedirect(QUrl(QStringLiteral("https://oauth.example/blank.html#access_token=T&expires_in=0&user_id=42")));
        ASSERT_TRUE(session.isSignedIn());
    }
    // Subsystems goes first because it was built over the window. The audio library is stopped
    // last so no playback outlives the test.
    void TearDown() override {
        subsystems.reset();
        window.reset();
        AudioLibrary::stop();
    }
    LastFmPages& pages() const { return *subsystems->lastFmPages(); }
    // Looks a widget up by object name anywhere under the window; it gives null when no such
    // widget exists.
    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QTableView* topList() const { return control<QTableView>("ListViewtop"); }
    void answerArtist(const QString& name, const QStringList& similar) {
        lastfm.replies.insert(QStringLiteral("artist.getinfo"), test::xmlReply(test::artistInfoXml(lastfm, name, similar)));
    }
    // Answers the next message box with OK once it is up; counts it.
    void answerNextBox() {
        // A message box runs its own event loop, so the box is found by polling every 20 ms rather
        // than by waiting in the test. Call this before the action that raises the box. The timer
        // is parented to the window, so it goes with the window if no box ever appears.
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                // The box text is kept in `boxes` before OK is clicked, so tests can compare it
                // with the expected interface text.
                boxes.append(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer->start();
    }
    // The player's status line, where refused and failed replies show their notice.
    QString status() const { return subsystems->player()->core->snapshot().status; }
    // The pixel in the middle of a label's picture.
    static QColor middle(const QLabel* l) {
        const QPixmap p = l->pixmap();
        // A label with no pixmap gives an invalid QColor, which never equals kServedColour. A
        // 300×200 picture is sampled at (150, 100).
        return p.isNull() ? QColor() : p.toImage().pixelColor(p.width() / 2, p.height() / 2);
    }
    void shoot(const QString& name) const {
        // Screenshots are only taken when KORVEX_SCREENSHOT_DIR is set; the 300 ms pause lets the
        // window repaint first.
        if (const QString shots = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QTest::qWait(300);
            window->grab().save(shots + u'/' + name);
        }
    }

    FakeWebServer vkServer{FakeWebServer::Tls::On};
    FakeWebServer audio{FakeWebServer::Tls::Off};
    test::LastFmStandIn lastfm;
    test::TempProgramFolder folder;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Subsystems> subsystems;
    // `searches` holds VK queries in arrival order; `boxes` holds the texts of message boxes
    // answered by answerNextBox.
    QStringList searches, boxes;
};

const QColor kServedColour(40, 120, 200);

TEST(ChartWebPage, LinksAreAnnouncedNeverFollowed) {
    // Exposes the protected navigation hook so it can be called directly, without loading a page.
    struct Probe : ChartWebPage {
        using ChartWebPage::ChartWebPage;
        using ChartWebPage::acceptNavigationRequest;
    };
    Probe page(nullptr, nullptr);
    QSignalSpy links(&page, &ChartWebPage::linkClicked);
    const QUrl artist = chartArtistLink(kHostileName);
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/real.htm"));
    struct Case {
        QUrl url;
        QWebEnginePage::NavigationType type;
        bool mainFrame, accepted, announced;
    };
    // Link clicks in the main frame, whether to an artist or elsewhere, are refused and announced
    // through linkClicked. Form submits, sub-frame navigations and javascript: URLs are refused
    // silently. Only the typed local file in the main frame is accepted.
    const std::vector<Case> cases{
        {artist, QWebEnginePage::NavigationTypeLinkClicked, true, false, true},
        {QUrl(QStringLiteral("https://elsewhere.example/")), QWebEnginePage::NavigationTypeLinkClicked, true, false, true},
        {QUrl(QStringLiteral("https://elsewhere.example/")), QWebEnginePage::NavigationTypeFormSubmitted, true, false, false},
        {QUrl(QStringLiteral("https://elsewhere.example/")), QWebEnginePage::NavigationTypeTyped, false, false, false},
        {file, QWebEnginePage::NavigationTypeTyped, true, true, false},
        {QUrl(QStringLiteral("javascript:alert(1)")), QWebEnginePage::NavigationTypeTyped, true, false, false},
    };
    for (const Case& c : cases) {
        // The spy is cleared per case, so each count covers only that one request.
        links.clear();
        EXPECT_EQ(page.acceptNavigationRequest(c.url, c.type, c.mainFrame), c.accepted) << c.url.toString().toStdString();
        EXPECT_EQ(links.size(), c.announced ? 1 : 0) << c.url.toString().toStdString();
    }
    EXPECT_FALSE(page.settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

// Builds the chart from a reply whose first artist is kHostileName. It then checks the saved file,
// the rendered view, that a second visit does not build again, and the artist link.
TEST_F(LastFmPageTest, ChartPageFileViewAndLink) {
    start();
    lastfm.replies.insert(QStringLiteral("chart.gettopartists"),
                          test::xmlReply(test::chartArtistsXml(lastfm, {kHostileName, QStringLiteral("Cher")})));
    lastfm.replies.insert(QStringLiteral("chart.gettoptracks"),
                          test::xmlReply(test::chartTracksXml(lastfm, {QStringLiteral("Believe|Cher")})));
    QSignalSpy shown(&pages(), &LastFmPages::chartShown);
    // The chart button starts the build. chartShown carries whether it succeeded.
    control<QAbstractButton>("SpeedButton88")->click();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_TRUE(shown.front().front().toBool());
    EXPECT_TRUE(pages().chartBuilt());
    // The file: UTF-16 with a byte-order mark; the hostile name only escaped.
    const QByteArray bytes = folder.read(QStringLiteral("zunosys/TopChart/real.htm"));
    // FF FE is the UTF-16 little-endian byte-order mark; the rest is read as UTF-16 code units.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two mark bytes and takes half the remaining bytes as code units; a 10-byte file
    // gives 4 characters.
    const QString html = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // In the raw HTML the name may only appear escaped, never verbatim.
    EXPECT_FALSE(html.contains(kHostileName));
    EXPECT_TRUE(html.contains(kHostileName.toHtmlEscaped()));
    // The view shows the name as characters.
    QString text;
    // toPlainText answers asynchronously through the callback, hence the wait until the text
    // arrives.
    pages().chartView()->page()->toPlainText([&text](const QString& t) { text = t; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000));
    EXPECT_TRUE(text.contains(kHostileName)) << text.toStdString();
    // The track entry "Believe|Cher" is shown as "Believe - Cher".
    EXPECT_TRUE(text.contains(u"Believe - Cher"));
    shoot(QStringLiteral("lastfm_chart_page.png"));

    // A second visit does not build again.
    const int calls = lastfm.requestsOf(QStringLiteral("chart.gettopartists"));
    // Switching to the chart again must reuse the built page; a new chart.gettopartists request
    // would show a rebuild.
    control<QAbstractButton>("label169")->click();
    QTest::qWait(100);
    EXPECT_EQ(lastfm.requestsOf(QStringLiteral("chart.gettopartists")), calls);

    // The hostile artist's link: the artist page titled with the name as characters.
    answerArtist(kHostileName, {});
    QSignalSpy artist(&pages(), &LastFmPages::artistShown);
    pages().chartLinkClicked(chartArtistLink(kHostileName));
    ASSERT_TRUE(artist.wait(10000));
    auto* title = control<QPushButton>("Label203");
    EXPECT_EQ(title->text(), kHostileName.toUpper());
    EXPECT_TRUE(control<QWidget>("vktopmenuback")->isVisible());
    // The four-item VK reply shows as two rows, because the two fillers are dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return topList()->model()->rowCount() == 2; }, 10000));
    // The VK search uses the upper-cased artist name.
    EXPECT_EQ(searches.back(), kHostileName.toUpper());
    // Back to the chart.
    control<QAbstractButton>("vktopmenuback")->click();
    // Going back clears the artist title and shows the chart view again.
    EXPECT_EQ(title->text(), QString());
    EXPECT_TRUE(pages().chartView()->isVisible());
}

// Opens an artist, then goes through the biography, top albums and music tabs. It walks similar
// artists twice, building the history, and jumps back through it.
TEST_F(LastFmPageTest, ArtistPageTabsAndTheSimilarArtistsWalk) {
    start();
    const QStringList similar{QStringLiteral("Sonny"), QStringLiteral("Madonna"), QStringLiteral("ABBA"),
                              QStringLiteral("Dido"), QStringLiteral("Enya"), QStringLiteral("Sixth")};
    answerArtist(QStringLiteral("Cher"), similar);
    lastfm.replies.insert(QStringLiteral("artist.gettopalbums"), test::xmlReply(test::topAlbumsXml(lastfm, QStringLiteral("Cher"), 20)));
    QSignalSpy artist(&pages(), &LastFmPages::artistShown);
    pages().openArtist(QStringLiteral("Cher"));
    ASSERT_TRUE(artist.wait(10000));
    const WebRequest info = lastfm.server.requestsTo(QStringLiteral("/2.0/")).back();
    // The artist name is sent upper-cased, together with the interface-language text.
    EXPECT_EQ(info.param(QStringLiteral("artist")), u"CHER");
    EXPECT_EQ(info.param(QStringLiteral("lang")), itext(202));
    EXPECT_TRUE(control<QWidget>("artistwebback")->isVisible());
    EXPECT_TRUE(pages().artistPanel()->isVisible());
    // The artist picture is fetched separately; waiting for the served colour shows that it
    // arrived and was drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return middle(pages().artistPicture()) == kServedColour; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topList()->model()->rowCount() == 2; }, 10000));
    // searchWords gives the artist of the found tracks ("Found CHER"), not the query.
    EXPECT_EQ(pages().searchWords(), u"Found CHER");

    // Biography: plain text, the closing link leaves the artist's name.
    control<QAbstractButton>("Label205")->click();
    EXPECT_EQ(pages().artistTab(), u"bio");
    EXPECT_EQ(pages().biography()->toPlainText(), u"Cher & friends play music. Cher");

    // Top albums: 20 albums, all but the last nine shown, with their names.
    QSignalSpy done(&pages(), &LastFmPages::picturesDone);
    control<QAbstractButton>("Label206")->click();
    ASSERT_TRUE(done.wait(15000));
    EXPECT_EQ(pages().artistTab(), u"more");
    // Of 20 albums, 20 − 9 = 11 are shown; item 10, the eleventh, is "Album 11".
    ASSERT_EQ(pages().pictures()->count(), 11);
    EXPECT_EQ(pages().pictures()->item(10)->text(), u"Album 11");
    shoot(QStringLiteral("lastfm_artist_page.png"));
    // Again: already loaded, nothing asked.
    const int albumCalls = lastfm.requestsOf(QStringLiteral("artist.gettopalbums"));
    // Leaves the tab and returns. The album list is kept, so no second top-albums request is made.
    control<QAbstractButton>("Label204")->click();
    control<QAbstractButton>("Label206")->click();
    EXPECT_EQ(lastfm.requestsOf(QStringLiteral("artist.gettopalbums")), albumCalls);

    // An album VK has nothing for: the notice, then the artist's tracks again.
    answerNextBox();
    pages().pictureActivated(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 10000));
    EXPECT_EQ(boxes.front(), itext(365));
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches.back() == u"CHER"; }, 10000));
    // The album search "CHER Album 3" comes first; the fallback search for the artist alone
    // follows it.
    EXPECT_EQ(searches.at(searches.size() - 2), u"CHER Album 3");
    EXPECT_EQ(pages().tracksCaption(), itext(366));
    EXPECT_EQ(pages().artistTab(), u"music");

    // Similar artists: five of them, and a walk with the history.
    done.clear();
    // Six similar artists are answered, but only the first five are shown.
    control<QAbstractButton>("Label183")->click();
    ASSERT_TRUE(done.wait(15000));
    ASSERT_EQ(pages().pictures()->count(), 5);
    EXPECT_EQ(pages().pictures()->item(1)->text(), u"Madonna");
    // Madonna's reply is set before activating her tile; her single similar artist gives the one
    // tile checked next.
    answerArtist(QStringLiteral("Madonna"), {QStringLiteral("Kylie")});
    artist.clear();
    pages().pictureActivated(1);
    ASSERT_TRUE(artist.wait(10000));
    EXPECT_EQ(pages().lastFmArtist(), u"MADONNA");
    // Each walk step pushes the artist being left onto the history; Cher → Madonna leaves
    // ["CHER"].
    EXPECT_EQ(pages().history(), QStringList{QStringLiteral("CHER")});
    EXPECT_EQ(pages().artistTab(), u"music");
    done.clear();
    control<QAbstractButton>("Label183")->click();
    ASSERT_TRUE(done.wait(15000));
    ASSERT_EQ(pages().pictures()->count(), 1);
    answerArtist(QStringLiteral("Kylie"), {});
    artist.clear();
    pages().pictureActivated(0);
    ASSERT_TRUE(artist.wait(10000));
    EXPECT_EQ(pages().history(), (QStringList{QStringLiteral("CHER"), QStringLiteral("MADONNA")}));
    // The title opens the history; an entry goes back to that artist.
    auto* history = control<QListWidget>("ListBox4");
    control<QAbstractButton>("Label203")->click();
    EXPECT_TRUE(history->isVisible());
    // The last reply set was Kylie's, so Cher's is set again before going back to her.
    answerArtist(QStringLiteral("Cher"), similar);
    artist.clear();
    pages().historyChosen(0);
    ASSERT_TRUE(artist.wait(10000));
    // Choosing a history entry closes the list and loads that artist, including a new VK search
    // for "CHER".
    EXPECT_FALSE(history->isVisible());
    EXPECT_EQ(pages().lastFmArtist(), u"CHER");
    EXPECT_TRUE(QTest::qWaitFor([&] { return searches.back() == u"CHER"; }, 10000));

    // Back to the library page the artist page was opened from.
    const QString before = pages().lastFmArtist();
    control<QAbstractButton>("artistwebback")->click();
    EXPECT_FALSE(control<QWidget>("artistwebback")->isVisible());
    EXPECT_EQ(before, u"CHER");
}

// Checks artists with sparse replies, replies that never come, oversized replies and artists VK
// has no tracks for.
TEST_F(LastFmPageTest, MissingElementsSilenceAndNothingFound) {
    start();
    // A reply without pictures, similar artists or biography: the places stay empty.
    lastfm.replies.insert(QStringLiteral("artist.getinfo"),
                          test::xmlReply("<lfm status=\"ok\"><artist><name>Bare</name></artist></lfm>"));
    QSignalSpy artist(&pages(), &LastFmPages::artistShown);
    pages().openArtist(QStringLiteral("Bare"));
    ASSERT_TRUE(artist.wait(10000));
    const QColor placeholder = middle(pages().artistPicture());
    EXPECT_NE(placeholder, kServedColour);
    EXPECT_TRUE(pages().biography()->toPlainText().isEmpty());
    QSignalSpy done(&pages(), &LastFmPages::picturesDone);
    control<QAbstractButton>("Label183")->click();
    // This also passes if picturesDone came during the click itself, which a wait() for a later
    // signal would miss.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 5000));
    EXPECT_EQ(pages().pictures()->count(), 0);

    // Biography shown, then an artist whose reply never comes: what was shown stays and the
    // status line says why.
    answerArtist(QStringLiteral("Cher"), {});
    artist.clear();
    pages().openArtist(QStringLiteral("Cher"));
    ASSERT_TRUE(artist.wait(10000));
    const QString bio = pages().biography()->toPlainText();
    ASSERT_FALSE(bio.isEmpty());
    // A Silent reply is never answered, so only the transfer timeout ends the request.
    lastfm.replies.insert(QStringLiteral("artist.getinfo"), WebReply{200, {}, "text/xml", WebReply::Kind::Silent});
    pages().openArtist(QStringLiteral("Slow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status().startsWith(itext(601)); }, 15000)) << status().toStdString();
    // The failed request leaves the previous artist's biography in place.
    EXPECT_EQ(pages().biography()->toPlainText(), bio);
    // A 50 MB reply: refused the same way.
    lastfm.replies.insert(QStringLiteral("artist.getinfo"), test::xmlReply(QByteArray(50 * 1024 * 1024, ' ')));
    // Clears the status first, so the next wait cannot pass on the notice still shown from the
    // silent reply.
    subsystems->player()->core->showNotice(QString());
    pages().openArtist(QStringLiteral("Huge"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status().startsWith(itext(601)); }, 15000));
    EXPECT_EQ(pages().biography()->toPlainText(), bio);

    // An artist VK has no tracks of: the notice, and back where the user came from.
    const QString libraryPage = QStringLiteral("all");
    answerNextBox();
    // Returns to the library first, so the check below can see that the failed artist page left it
    // there.
    pages().backToLibrary();
    pages().openArtist(QStringLiteral("Nobody"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 10000));
    EXPECT_EQ(boxes.front(), itext(365));
    EXPECT_FALSE(control<QWidget>("artistwebback")->isVisible());
}

TEST_F(LastFmPageTest, ChartPlaylistFromAFiftyTrackChart) {
    start();
    lastfm.replies.insert(QStringLiteral("chart.gettoptracks"), test::xmlReply(test::chartTracksXml(lastfm, test::numberedTracks(50))));
    // Shortens the pause between line searches so 31 searches finish within the wait.
    pages().setPacingInterval(2);
    QSignalSpy finished(&pages(), &LastFmPages::chartPlaylistFinished);
    control<QAbstractButton>("TOPPl")->click();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.front().front().toBool());
    // Of the 50 chart tracks, only the first 31 become playlist lines.
    EXPECT_EQ(pages().chartLines().size(), 31);
    auto* list = control<QTableView>("ListViewtoppl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 31; }, 10000));
    // One search per line, each line once, only the first 31 tracks.
    QStringList lines;
    // Only chart-line searches contain " - "; the VK sign-in and other searches are left out.
    for (const QString& q : searches)
        if (q.contains(u" - "))
            lines.append(q);
    EXPECT_EQ(lines.size(), 31);
    QStringList sorted = lines;
    sorted.removeDuplicates();
    EXPECT_EQ(sorted.size(), 31);
    // The track number is taken as the second space-separated word of each line; none may be above
    // 31.
    for (const QString& l : lines)
        EXPECT_LE(l.section(u' ', 1, 1).toInt(), 31) << l.toStdString();
    // Built once per run.
    control<QAbstractButton>("TOPPl")->click();
    QTest::qWait(100);
    EXPECT_EQ(lastfm.requestsOf(QStringLiteral("chart.gettoptracks")), 1);
}

TEST_F(LastFmPageTest, ChartPlaylistFailureAllowsAnotherAttempt) {
    start();
    // A 19-track chart ends the run with false.
    lastfm.replies.insert(QStringLiteral("chart.gettoptracks"), test::xmlReply(test::chartTracksXml(lastfm, test::numberedTracks(19))));
    QSignalSpy finished(&pages(), &LastFmPages::chartPlaylistFinished);
    control<QAbstractButton>("TOPPl")->click();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_EQ(control<QLabel>("Panel168")->text(), itext(375));
    // The playlist stays unbuilt after the failure, so the button is not blocked for a later run.
    EXPECT_FALSE(pages().chartPlaylistBuilt());
}

TEST_F(LastFmPageTest, CoverSearchTakenIntoTheTagEditor) {
    start();
    const QString song = folder.file(QStringLiteral("song.flac"));
    // Writes a FLAC tone tagged artist Cher and album Believe; the editor's fields feed the cover
    // search.
    ASSERT_TRUE(test::makeTone(song, 1.0, {QStringLiteral("-metadata"), QStringLiteral("artist=Cher"),
                                          QStringLiteral("-metadata"), QStringLiteral("album=Believe")}));
    TagEditorPage* editor = subsystems->tagEditor();
    ASSERT_NE(editor, nullptr);
    editor->showTagEditor(song);
    // Waits until the editor has loaded the file's tags, so the search takes the tag values.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->saving() && control<QLineEdit>("EAlbum")->text() == u"Believe"; }, 10000));
    auto* find = control<QPushButton>("Button56");
    EXPECT_TRUE(find->isEnabled());

    // Too small a picture is refused with the message.
    lastfm.setPictureWidth(64);
    lastfm.replies.insert(QStringLiteral("album.getinfo"), test::xmlReply(test::albumInfoXml(lastfm, QStringLiteral("believe"))));
    QSignalSpy found(&pages(), &LastFmPages::coverFound);
    find->click();
    ASSERT_TRUE(found.wait(10000));
    EXPECT_FALSE(found.back().front().toBool());
    EXPECT_TRUE(status().startsWith(itext(383)));
    const WebRequest asked = lastfm.server.requestsTo(QStringLiteral("/2.0/")).back();
    // Unlike the artist page, the cover search sends the tag values in their original case.
    EXPECT_EQ(asked.param(QStringLiteral("artist")), u"Cher");
    EXPECT_EQ(asked.param(QStringLiteral("album")), u"Believe");

    // A real cover: shown, then taken into the editor's pictures.
    lastfm.setPictureWidth(300);
    find->click();
    ASSERT_TRUE(found.wait(10000));
    EXPECT_TRUE(found.back().front().toBool());
    EXPECT_FALSE(control<QPlainTextEdit>("Memo13")->toPlainText().isEmpty());
    EXPECT_EQ(middle(pages().coverView()), kServedColour);
    // Taking the cover adds it to the editor as one JPEG picture; FF D8 is the JPEG start-of-image
    // marker.
    control<QAbstractButton>("Button62")->click();
    ASSERT_EQ(editor->pictures().size(), 1);
    const TagPicture& p = editor->pictures().front();
    EXPECT_EQ(p.name, u"albumwebtemp.jpg");
    EXPECT_EQ(p.mimeType, u"image/jpeg");
    EXPECT_EQ(p.width, 300);
    EXPECT_TRUE(p.data.startsWith("\xFF\xD8"));
}

TEST_F(LastFmPageTest, PlayingOnlineTrackGetsItsAlbumCover) {
    // A WAV tone served as VK streams, so the track really plays.
    const QString tone = folder.file(QStringLiteral("tone.wav"));
    // The same WAV bytes are routed below under each VK item URL.
    test::writeTone(tone, 440, 20);
    QFile wav(tone);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray body = wav.readAll();
    // Ids 1 to 4 cover the two found tracks and the two fillers of a two-pair reply.
    for (int i = 1; i <= 4; ++i)
        audio.route(QStringLiteral("/audio/%1.vk.mp3").arg(i), WebReply{200, body, "audio/wav"});
    // The audio routes are set first; start() then builds the window.
    start();
    lastfm.replies.insert(QStringLiteral("track.getinfo"), test::xmlReply(test::trackInfoXml(lastfm, QStringLiteral("album"))));
    answerArtist(QStringLiteral("Cher"), {});
    pages().openArtist(QStringLiteral("Cher"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topList()->model()->rowCount() == 2; }, 10000));
    auto* cover = control<QLabel>("ImageEnView6");
    ASSERT_NE(cover, nullptr);
    // Before playback the cover is not the served picture, so a later match shows that it was
    // fetched for the track.
    EXPECT_NE(middle(cover), kServedColour);
    // Row 0 is the first found track, so Last.fm is asked about "Found CHER" / "Song 1".
    subsystems->vkPages()->playRow(topList(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastfm.requestsOf(QStringLiteral("track.getInfo")) == 1; }, 15000));
    const WebRequest asked = lastfm.server.requestsTo(QStringLiteral("/2.0/")).back();
    EXPECT_EQ(asked.param(QStringLiteral("artist")), u"Found CHER");
    EXPECT_EQ(asked.param(QStringLiteral("track")), u"Song 1");
    // The online track's album cover is fetched through track.getinfo and drawn into the label.
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle(cover) == kServedColour; }, 10000));
}

} // namespace
} // namespace korvex
