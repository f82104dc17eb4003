// The lyrics window with its real browser against a stand-in lyrics site, and the take-lyrics
// step into the tag editor, down to the file.
#include "lyrics_pages.h"
#include "fake_web_server.h"
#include "media_fixtures.h"
#include "recording_navigator.h"
#include "test_support.h"

#include "core/lang/interface_texts.h"
#include "library/tag_document.h"
#include "pages/lyrics/lyrics_browser_page.h"
#include "pages/lyrics/lyrics_window.h"
#include "pages/tags/tag_editor_page.h"
#include "ui/notebook_pages.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::WebReply;
using test::WebRequest;
using Outcome = LyricsPageResult::Outcome;

// The apostrophe and the ampersand must come back unchanged as the "q" parameter of the search
// request. That shows the words are encoded into the query string rather than pasted in raw.
const QString kWords = QStringLiteral("Queen Don't Stop Me Now & more");

// Builds a results page with one real link, id "first", to the given path. It also has a
// javascript: link whose script would set the title to "ran", which the tests look for to prove it
// never ran.
QByteArray searchPage(const QByteArray& link) {
    return "<html><body><h1>Results</h1><a id=\"first\" href=\"" + link +
           "\">Queen - Don't Stop Me Now</a>"
           "<a id=\"js\" href=\"javascript:document.title='ran'\">js</a></body></html>";
}

// The language file is written before loadCurrentInterfaceTexts, and the window is built last. The
// window's labels and the itext() values the tests compare therefore come from the chosen
// language.
struct LyricsFixture {
    explicit LyricsFixture(const char* language = "eng") {
        // The browser's sandbox does not start for root, as in the test environment.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The language code is written followed by CRLF.
        folder.write(QStringLiteral("lang.par"), QByteArray(language) + "\r\n");
        EXPECT_TRUE(loadCurrentInterfaceTexts());
        // Both search routes point their first result at a lyrics page of the matching layout.
        // "/search.php" leads to the AzLyrics-style page and "/search/" to the Lyricsworld one.
        site.route(QStringLiteral("/search.php"), WebReply::html(searchPage("/lyrics/queen/dontstopmenow.html")));
        site.route(QStringLiteral("/search/"), WebReply::html(searchPage("/kino/gruppa-krovi.html")));
        site.route(QStringLiteral("/lyrics/queen/dontstopmenow.html"), WebReply::html(test::azLyricsPage()));
        site.route(QStringLiteral("/lyrics/other.html"), WebReply::html(test::otherLayoutPage()));
        // The "/lyrics/silent.html" route is registered with WebReply::Kind::Silent and an empty
        // body. The test that takes from it expects Outcome::Failed.
        site.route(QStringLiteral("/lyrics/silent.html"), WebReply{200, {}, "text/html", WebReply::Kind::Silent});
        site.route(QStringLiteral("/kino/gruppa-krovi.html"), WebReply{200, test::lyricsworldPage(), "text/html"});
        // The service addresses are pointed at the local test server, so every request the window
        // makes is recorded in site.requests().
        ServiceConfig config;
        config.setValue(QStringLiteral("Lyrics"), QStringLiteral("AzSearch"),
                        site.url(QStringLiteral("/search.php")).toString());
        config.setValue(QStringLiteral("Lyrics"), QStringLiteral("LwSearch"),
                        site.url(QStringLiteral("/search/")).toString());
        // A 400 ms transfer timeout, far below the 20 s that take() waits. A page that never
        // answers still ends with a result inside that wait.
        config.setValue(QStringLiteral("Network"), QStringLiteral("TransferTimeoutMs"),
                        QStringLiteral("400"));
        window = std::make_unique<LyricsWindow>(config);
    }
    // The window is destroyed first, and then the event loop runs for 50 ms before the next test.
    ~LyricsFixture() {
        window.reset();
        // The browser's processes let go of the page before the next test starts one.
        QTest::qWait(50);
    }

    // Looks a widget up by its object name among the window's children. The names match the ones
    // the window's controls are given.
    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // A control counts as offered when it is not hidden. It may still be outside the current view.
    bool offered(const char* name) const { return !control(name)->isHidden(); }
    // Polls the recorded requests until one targets a path starting with the given prefix. Returns
    // false after the timeout, 15 s by default.
    bool waitForRequest(const QByteArray& path, int ms = 15000) {
        return QTest::qWaitFor(
            [&] {
                for (const WebRequest& r : site.requests())
                    if (r.target.startsWith(path))
                        return true;
                return false;
            },
            ms);
    }
    // Browses to a page of the site, as following a link does.
    bool browseTo(const QString& path) {
        const QUrl url = site.url(path);
        window->browser()->setUrl(url);
        return QTest::qWaitFor([&] { return window->browser()->url() == url; }, 15000);
    }
    // Clicks Button1 and checks at once that the window is fetching and showing the loading view.
    // It then waits up to 20 s for takeFinished and returns its first argument. On timeout it
    // returns nullopt, so comparing the result with an Outcome fails.
    std::optional<Outcome> take() {
        QSignalSpy finished(window.get(), &LyricsWindow::takeFinished);
        control<QPushButton>("Button1")->click();
        EXPECT_TRUE(window->fetching());
        EXPECT_EQ(window->view(), QLatin1String(LyricsWindow::kLoadingView));
        if (!finished.wait(20000))
            return std::nullopt;
        return finished.front().front().value<Outcome>();
    }

    test::TempProgramFolder folder;
    FakeWebServer site;
    std::unique_ptr<LyricsWindow> window;
};

TEST(LyricsWindow, StartsWithTheLoadingViewThenOffersTheSites) {
    // Both interface languages are checked in one test; each pass builds and tears down its own
    // fixture.
    for (const char* language : {"eng", "rus"}) {
        SCOPED_TRACE(language);
        LyricsFixture f(language);
        f.window->findLyrics(kWords);
        EXPECT_TRUE(f.window->isVisible());
        EXPECT_EQ(f.window->view(), QLatin1String(LyricsWindow::kLoadingView));
        EXPECT_FALSE(f.offered("Button1"));
        EXPECT_FALSE(f.offered("SpeedButton1"));
        // The window opens on the loading view and switches to the choice of sites within 5 s,
        // without any site being picked.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f.window->view() == QLatin1String(LyricsWindow::kChoiceView); }, 5000));
        EXPECT_TRUE(f.offered("Button2"));
        // Button3 and Label8 are shown only in the Russian interface. In English the choice offers
        // Button2 alone of these.
        const bool russian = QLatin1String(language) == QLatin1String("rus");
        EXPECT_EQ(f.offered("Button3"), russian);
        EXPECT_EQ(f.offered("Label8"), russian);
        EXPECT_EQ(f.control<QLabel>("Label6")->text(), itext(252));
        // The site has recorded no request at all, so opening the window and showing the choice
        // fetch nothing.
        EXPECT_TRUE(f.site.requests().isEmpty()) << "nothing is fetched before a site is chosen";
        // A screenshot is saved only when KORVEX_SHOTS_DIR is set, and only on the Russian pass.
        if (russian && qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR")) {
            const QString dir = qEnvironmentVariable("KORVEX_SHOTS_DIR");
            QDir().mkpath(dir);
            EXPECT_TRUE(f.window->grab().save(dir + QStringLiteral("/lyrics-window-choice.png")));
        }
    }
}

TEST(LyricsWindow, SearchesTheChosenSiteAndTakesTheLyricsOfThePageInView) {
    LyricsFixture f;
    QSignalSpy taken(f.window.get(), &LyricsWindow::lyricsTaken);
    f.window->findLyrics(kWords);
    // Button2 is the choice that uses the "AzSearch" address: the request that follows goes to
    // "/search.php". The view switches to the browser at once, before the page loads.
    f.control<QPushButton>("Button2")->click();
    EXPECT_EQ(f.window->view(), QLatin1String(LyricsWindow::kBrowserView));
    EXPECT_TRUE(f.offered("SpeedButton1"));
    ASSERT_TRUE(f.waitForRequest("/search.php"));
    EXPECT_EQ(f.site.requests().front().param(QStringLiteral("q")), kWords);
    // The search page must finish loading in the browser before the javascript: check below.
    // Otherwise the address check could pass just because nothing has loaded yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.window->browser()->url().path() == QLatin1String("/search.php"); }, 15000));
    // Button1, the take button, is offered only on a page the window counts as a lyrics page,
    // never on the results page.
    EXPECT_FALSE(f.offered("Button1")) << "a search page is no lyrics page";

    // A javascript: address is not followed.
    f.window->browser()->setUrl(QUrl(QStringLiteral("javascript:document.title='ran'")));
    // The 300 ms pause gives a script time to run, so the two checks after it are meaningful.
    QTest::qWait(300);
    EXPECT_EQ(f.window->browser()->url().path(), QStringLiteral("/search.php"));
    EXPECT_NE(f.window->browser()->title(), QStringLiteral("ran"));

    ASSERT_TRUE(f.browseTo(QStringLiteral("/lyrics/queen/dontstopmenow.html")));
    // Once the browser reaches the lyrics address, Button1 appears within 5 s. lyricsPage() then
    // reports that address.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.offered("Button1"); }, 5000));
    EXPECT_EQ(f.window->lyricsPage(),
              f.site.url(QStringLiteral("/lyrics/queen/dontstopmenow.html")));

    if (qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR")) {
        QTest::qWait(500);
        const QString dir = qEnvironmentVariable("KORVEX_SHOTS_DIR");
        QDir().mkpath(dir);
        EXPECT_TRUE(f.window->grab().save(dir + QStringLiteral("/lyrics-window-page.png")));
    }

    // A found take emits lyricsTaken once, carrying the page's lyrics text, and hides the window.
    EXPECT_EQ(f.take(), Outcome::Found);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.front().front().toString(), test::azLyricsText());
    EXPECT_FALSE(f.window->isVisible());
}

TEST(LyricsWindow, APageWithoutLyricsOrThatFailsLeavesNothingTakenAndTheWindowOpen) {
    LyricsFixture f;
    QSignalSpy taken(f.window.get(), &LyricsWindow::lyricsTaken);
    f.window->findLyrics(kWords);
    // chooseSite is the call behind a site button. It is used here so the test can browse straight
    // to a page without going through the search.
    f.window->chooseSite(LyricsSite::AzLyrics);
    ASSERT_TRUE(f.browseTo(QStringLiteral("/lyrics/other.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.offered("Button1"); }, 5000));
    // A page in another layout gives NotFound. The window stays open on the browser view, shows
    // the itext(510) notice and still offers Button1 for another try.
    EXPECT_EQ(f.take(), Outcome::NotFound);
    EXPECT_EQ(f.window->notice(), itext(510));
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.window->view(), QLatin1String(LyricsWindow::kBrowserView));
    EXPECT_TRUE(f.offered("Button1"));

    // The silent page may never report its address to the browser. It is enough that the window
    // records it as the lyrics page.
    ASSERT_TRUE(f.browseTo(QStringLiteral("/lyrics/silent.html")) ||
                f.window->lyricsPage().path() == QLatin1String("/lyrics/silent.html"));
    // A failed fetch gives Failed, with a notice that begins with itext(511). Neither outcome
    // emits lyricsTaken.
    EXPECT_EQ(f.take(), Outcome::Failed);
    EXPECT_TRUE(f.window->notice().startsWith(itext(511)));
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(taken.isEmpty());
}

TEST(LyricsWindow, TheBlankPageBringsTheChoiceBackAndPopUpsStayInTheView) {
    LyricsFixture f("rus");
    f.window->findLyrics(kWords);
    f.window->chooseSite(LyricsSite::Lyricsworld);
    ASSERT_TRUE(f.waitForRequest("/search/"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.window->browser()->url().path() == QLatin1String("/search/"); }, 15000));

    // A pop-up's page loads in the same browser; a Lyricsworld page ends in ".html".
    QSignalSpy loaded(f.window->browser(), &QWebEngineView::loadFinished);
    // loadFinished may already have fired before the spy existed, so an earlier count also
    // satisfies the wait.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(15000));
    // The page opens a new window by script. The test expects that address to load in the same
    // browser and to be taken from there.
    f.window->browser()->page()->runJavaScript(
        QStringLiteral("window.open('/kino/gruppa-krovi.html')"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.window->browser()->url().path() == QLatin1String("/kino/gruppa-krovi.html");
        },
        15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.offered("Button1"); }, 5000));
    QSignalSpy taken(f.window.get(), &LyricsWindow::lyricsTaken);
    EXPECT_EQ(f.take(), Outcome::Found);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.front().front().toString(), test::lyricsworldText());

    // The same window is reused for a second search, this time on the other site.
    f.window->findLyrics(kWords);
    f.window->chooseSite(LyricsSite::AzLyrics);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.window->browser()->url().path() == QLatin1String("/search.php"); }, 15000));
    // Loading about:blank sends the window back to the choice view and hides both the SpeedButton1
    // and Button1 controls.
    f.window->browser()->setUrl(QUrl(QStringLiteral("about:blank")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.window->view() == QLatin1String(LyricsWindow::kChoiceView); }, 15000));
    EXPECT_FALSE(f.offered("SpeedButton1"));
    EXPECT_FALSE(f.offered("Button1"));
}

TEST(LyricsBrowserPage, GoesOnlyToWebAddresses) {
    struct Case {
        const char* url;
        bool mainFrame;
        bool allowed;
    };
    // Only http and https addresses with a host, and about:blank, are allowed for the main frame.
    // A data: address is refused there but allowed outside the main frame. An http address without
    // a host is refused.
    const Case cases[] = {
        {"https://www.azlyrics.com/lyrics/a/b.html", true, true},
        {"http://127.0.0.1:8080/search/", true, true},
        {"about:blank", true, true},
        {"javascript:alert(1)", true, false},
        {"file:///etc/passwd", true, false},
        {"data:text/html,<b>x</b>", true, false},
        {"data:text/html,<b>x</b>", false, true},
        {"qrc:/page.html", true, false},
        {"http:///nohost", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LyricsBrowserPage::isAllowed(QUrl(QString::fromLatin1(c.url)), c.mainFrame),
                  c.allowed)
            << c.url;
}

// The tag editor on a minimal frame: the lyrics tab, the find-lyrics link and the save.
struct EditorFrame {
    // Builds the smallest frame the tag editor needs: a notebook named "NotebookTAG" with "tag",
    // "ly" and "coverart" pages. The host widget owns it through parenting.
    EditorFrame() {
        host = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(host.get());
        tags = new QStackedWidget(host.get());
        tags->setObjectName(QStringLiteral("NotebookTAG"));
        for (const char* page : {"tag", "ly", "coverart"})
            addNotebookPage(tags, QString::fromLatin1(page), new QWidget);
        col->addWidget(tags);
        TagEditorFrame frame;
        frame.tags = tags;
        // The find-lyrics link only records the words it is asked with. The test then passes those
        // words to the lyrics window itself.
        frame.findLyrics = [this](const QString& words) { asked.append(words); };
        page = installTagEditor(host.get(), std::move(frame), nav);
        // Errors are collected instead of being shown, so the test can check that none occurred.
        page->showError = [this](const QString& t) { errors.append(t); };
    }
    std::unique_ptr<QWidget> host;
    QStackedWidget* tags = nullptr;
    test::RecordingNavigator nav;
    TagEditorPage* page = nullptr;
    QStringList asked, errors;
};

TEST(LyricsWindow, TakenLyricsAreSavedIntoTheEditedFileAndNotFoundKeepsTheOldOnes) {
    LyricsFixture f;
    EditorFrame e;
    const QString song = f.folder.file(QStringLiteral("song.flac"));
    // A one-second FLAC file is made with artist, title and old lyrics tags. These supply both the
    // words of the search and the lyrics that NotFound must keep.
    ASSERT_TRUE(
        test::makeTone(song, 1.0,
                       {QStringLiteral("-metadata"), QStringLiteral("artist=Queen"),
                        QStringLiteral("-metadata"), QStringLiteral("title=Don't Stop Me Now"),
                        QStringLiteral("-metadata"), QStringLiteral("LYRICS=Old words")}));
    e.page->showTagEditor(song);
    // takeLyrics receives the lyricsTaken text. This connection is the only path from the window
    // to the editor in this test.
    QObject::connect(f.window.get(), &LyricsWindow::lyricsTaken, e.page,
                     &TagEditorPage::takeLyrics);

    // The link asks with the artist and the title.
    auto* link = e.host->findChild<QPushButton*>(QStringLiteral("Label131"));
    ASSERT_TRUE(link);
    link->click();
    // The link joins artist and title with one space.
    EXPECT_EQ(e.asked, QStringList{QStringLiteral("Queen Don't Stop Me Now")});
    f.window->findLyrics(e.asked.front());
    EXPECT_EQ(f.window->searchWords(), QStringLiteral("Queen Don't Stop Me Now"));
    f.window->chooseSite(LyricsSite::AzLyrics);

    // No lyrics on the page: the editor and the file keep theirs.
    ASSERT_TRUE(f.browseTo(QStringLiteral("/lyrics/other.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.offered("Button1"); }, 5000));
    EXPECT_EQ(f.take(), Outcome::NotFound);
    // The short wait lets any queued save start before the check that no save is running.
    QTest::qWait(100);
    EXPECT_FALSE(e.page->saving());
    EXPECT_EQ(e.host->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
              QStringLiteral("Old words"));
    EXPECT_EQ(loadTagDocument(song).fields.lyrics, QStringLiteral("Old words"));

    // Found: into the lyrics box, saved, and read back from the file.
    ASSERT_TRUE(f.browseTo(QStringLiteral("/lyrics/queen/dontstopmenow.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.offered("Button1"); }, 5000));
    QSignalSpy saved(e.page, &TagEditorPage::saveFinished);
    EXPECT_EQ(f.take(), Outcome::Found);
    // A found take starts a save, and saveFinished reports success. The file on disk, read back,
    // and the lyrics box both hold the new text.
    ASSERT_TRUE(saved.wait(20000));
    EXPECT_TRUE(saved.front().front().toBool());
    EXPECT_TRUE(e.errors.isEmpty());
    EXPECT_EQ(loadTagDocument(song).fields.lyrics, test::azLyricsText());
    EXPECT_EQ(e.host->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
              test::azLyricsText());
    // The editor switches to the "ly" tab and asks the navigator to open the side panel.
    EXPECT_EQ(activeNotebookPage(e.tags), QStringLiteral("ly"));
    EXPECT_TRUE(e.nav.sideOpen);
    if (qEnvironmentVariableIsSet("KORVEX_SHOTS_DIR")) {
        e.host->resize(420, 520);
        e.host->show();
        QTest::qWait(100);
        EXPECT_TRUE(e.host->grab().save(qEnvironmentVariable("KORVEX_SHOTS_DIR") +
                                        QStringLiteral("/tags-lyrics-taken.png")));
    }
}

} // namespace
} // namespace korvex
