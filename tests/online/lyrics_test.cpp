/*
 * Tests lyrics extraction, the rules for lyrics site addresses, and page fetching. Extraction runs
 * on canned pages for each LyricsSite, covering charsets reported by the server or found in the
 * page, and text that must not leak out of scripts or comments. The address tests build search
 * URLs from ServiceConfig and check which URLs count as lyrics pages. The fetch test drives
 * fetchLyricsPage through take() against a local fake web server. Its routes return found,
 * missing, error, oversized and never-answered pages.
 */
#include "lyrics_pages.h"
#include "fake_web_server.h"

#include "online/lyrics/lyrics_extract.h"
#include "online/lyrics/lyrics_fetch.h"
#include "online/lyrics/lyrics_site.h"
#include "online/service_config.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::WebReply;

// The value of query key `key` in an address, percent-decoded; empty when absent.
QString queryValue(const QByteArray& address, const QByteArray& key) {
    // Takes the text after '?', splits it on '&' and compares the name before each '='. For
    // "?q=AC%2FDC&x=1" and key "q" it returns "AC/DC". A pair with nothing before '=' is skipped,
    // and the first match wins.
    const qsizetype q = address.indexOf('?');
    if (q < 0)
        return {};
    for (const QByteArray& pair : address.mid(q + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return {};
}

TEST(LyricsExtract, ReadsTheLyricsLinesOfEachSiteShape) {
    struct Case {
        const char* name;
        LyricsSite site;
        QByteArray html;
        QByteArray charset;
        QString expected;
    };
    // The fourth field is the charset a server would report. When it is empty, the lw case expects
    // the page's own meta tag to decide. An unknown charset name must still give plain ASCII words
    // back.
    const Case cases[] = {
        {"az page", LyricsSite::AzLyrics, test::azLyricsPage(), {}, test::azLyricsText()},
        {"lw page, charset from its meta tag",
         LyricsSite::Lyricsworld,
         test::lyricsworldPage(),
         {},
         test::lyricsworldText()},
        {"lw page, charset from the server", LyricsSite::Lyricsworld, test::lyricsworldPage(),
         "windows-1251", test::lyricsworldText()},
        {"another layout has no lyrics", LyricsSite::AzLyrics, test::otherLayoutPage(), {}, {}},
        {"only code holds breaks",
         LyricsSite::AzLyrics,
         "<html><head><script>a='x<br>y<br>'</script></head><body><p>Hello</p></body></html>",
         {},
         {}},
        {"not HTML at all", LyricsSite::Lyricsworld, "{\"lyrics\": \"none\"}", {}, {}},
        {"a fragment without a body",
         LyricsSite::AzLyrics,
         "One<br>Two &lt;3<br>",
         {},
         QStringLiteral("One\nTwo <3")},
        {"lw drops a named box's lines, az keeps them",
         LyricsSite::AzLyrics,
         "<div class=\"ads\">Kept by az<br></div>",
         {},
         QStringLiteral("Kept by az")},
        {"named box on lw",
         LyricsSite::Lyricsworld,
         "<div class=\"ads\">Dropped<br></div>",
         {},
         {}},
        {"unknown charset name", LyricsSite::AzLyrics, "Plain<br>words<br>", "x-no-such-charset",
         QStringLiteral("Plain\nwords")},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the trace labels each failure with its case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extractLyrics(c.html, c.site, c.charset).toStdString(), c.expected.toStdString());
    }
}

TEST(LyricsExtract, NeverLetsCodeOrCommentsIntoTheText) {
    const QString text = extractLyrics(test::azLyricsPage(), LyricsSite::AzLyrics);
    // Each word is one the canned page holds only outside its lyrics text, and the check ignores
    // case.
    for (const char* leak :
         {"SCRIPT", "WRITTEN", "STYLE", "COMMENT", "javascript", "Share", "Submit", "Writer"})
        EXPECT_FALSE(text.contains(QLatin1String(leak), Qt::CaseInsensitive)) << leak;
    // The entity is an apostrophe, not a removed piece of the word.
    EXPECT_TRUE(text.contains(QStringLiteral("Don't stop me now")));
}

TEST(LyricsExtract, CharsetOfContentType) {
    EXPECT_EQ(charsetOfContentType("text/html; charset=windows-1251"), QByteArray("windows-1251"));
    // Parameter names match regardless of case, quotes are dropped and the value ends at ';'. A
    // content type with no charset gives an empty array.
    EXPECT_EQ(charsetOfContentType("text/html;Charset=\"UTF-8\" ; x=y"), QByteArray("UTF-8"));
    EXPECT_EQ(charsetOfContentType("text/html"), QByteArray());
}

TEST(LyricsSite, SearchAddressesEncodeTheWordsAsOneValue) {
    ServiceConfig config;
    // The words hold '/', '&', '+', '%', '#' and Cyrillic, each of which would break the query
    // unless percent-encoded. The checks below read q back unchanged and find no '&' splitting the
    // az query.
    const QString words = QStringLiteral("AC/DC & Friends + 100% #1 Кино");
    const QUrl az = lyricsSearchUrl(config, LyricsSite::AzLyrics, words);
    EXPECT_EQ(az.toString(QUrl::RemoveQuery),
              QStringLiteral("https://search.azlyrics.com/search.php"));
    EXPECT_EQ(queryValue(az.toEncoded(), "q"), words);
    EXPECT_EQ(az.query(QUrl::FullyEncoded).count(u'&'), 0);

    // A configured search address keeps its own path and query, and the words are added as q
    // beside lang.
    config.setValue(QStringLiteral("Lyrics"), QStringLiteral("LwSearch"),
                    QStringLiteral("http://127.0.0.1:9/search/?lang=ru"));
    const QUrl lw = lyricsSearchUrl(config, LyricsSite::Lyricsworld, words);
    EXPECT_EQ(lw.path(), QStringLiteral("/search/"));
    EXPECT_EQ(queryValue(lw.toEncoded(), "q"), words);
    EXPECT_EQ(queryValue(lw.toEncoded(), "lang"), QStringLiteral("ru"));

    // A configured address that is no web address gives way to the built-in one.
    config.setValue(QStringLiteral("Lyrics"), QStringLiteral("AzSearch"),
                    QStringLiteral("file:///etc/passwd"));
    // A file: address configured for AzSearch is replaced, so the search still goes to the
    // built-in https address.
    EXPECT_EQ(lyricsSearchUrl(config, LyricsSite::AzLyrics, words).scheme(),
              QStringLiteral("https"));
}

TEST(LyricsSite, LyricsPagesAreToldByTheirAddress) {
    struct Case {
        LyricsSite site;
        const char* url;
        bool page;
    };
    // Only page paths on the site's web addresses count. Search pages, javascript: and file:
    // addresses do not, even when their text holds a lyrics-like path.
    const Case cases[] = {
        {LyricsSite::AzLyrics, "https://www.azlyrics.com/lyrics/queen/dontstopmenow.html", true},
        {LyricsSite::AzLyrics, "https://search.azlyrics.com/search.php?q=queen", false},
        {LyricsSite::AzLyrics, "javascript:void('/lyrics/')", false},
        {LyricsSite::Lyricsworld, "https://lyricsworld.ru/kino/gruppa-krovi.html", true},
        {LyricsSite::Lyricsworld, "https://lyricsworld.ru/search/?q=kino", false},
        {LyricsSite::Lyricsworld, "file:///home/me/page.html", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLyricsPageUrl(c.site, QUrl(QString::fromLatin1(c.url))), c.page) << c.url;
}

// One take-lyrics fetch against the stand-in site, waited for.
std::optional<LyricsPageResult> take(const QUrl& url, LyricsSite site, int timeoutMs = 5000) {
    // result is set only by the callback, and context is handed to fetchLyricsPage and lives until
    // take() returns. The first check proves the answer never comes during the call itself.
    // qWaitFor then runs the event loop for up to 20 s.
    QObject context;
    std::optional<LyricsPageResult> result;
    LyricsFetchOptions options;
    // The timeout is set per call, so the never-answered case can use 300 ms while the others keep
    // 5000.
    options.transferTimeoutMs = timeoutMs;
    fetchLyricsPage(url, site, options, &context, [&](const LyricsPageResult& r) { result = r; });
    EXPECT_FALSE(result) << "answered inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    return result;
}

TEST(LyricsFetch, FoundNotFoundAndPagesThatGoWrong) {
    FakeWebServer site;
    site.route(QStringLiteral("/lyrics/queen/dontstopmenow.html"), WebReply::html(test::azLyricsPage()));
    site.route(QStringLiteral("/lyrics/other.html"), WebReply::html(test::otherLayoutPage()));
    // A 404 whose body still holds line breaks: the error status must win over text that could be
    // extracted.
    site.route(QStringLiteral("/lyrics/gone.html"), WebReply{404, "<html>Gone<br>away<br></html>", "text/html; charset=utf-8"});
    // A 50 MiB body, which the fetch must report as Failed instead of extracting it.
    site.route(QStringLiteral("/lyrics/huge.html"), WebReply::html(QByteArray(50 * 1024 * 1024, 'a')));
    site.route(QStringLiteral("/lyrics/silent.html"), WebReply{200, {}, "text/html", WebReply::Kind::Silent});
    site.route(QStringLiteral("/kino.html"), WebReply{200, test::lyricsworldPage(), "text/html"});

    using O = LyricsPageResult::Outcome;
    auto r =
        take(site.url(QStringLiteral("/lyrics/queen/dontstopmenow.html")), LyricsSite::AzLyrics);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, O::Found);
    EXPECT_EQ(r->lyrics, test::azLyricsText());
    // The request must carry an Accept header that starts with the HTML types.
    EXPECT_TRUE(site.requests().back().headers.value("accept").startsWith("text/html,application/xhtml+xml"));

    r = take(site.url(QStringLiteral("/kino.html")), LyricsSite::Lyricsworld);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, O::Found);
    EXPECT_EQ(r->lyrics, test::lyricsworldText());

    // A page that loads but has no lyrics in a known layout is NotFound, not Failed.
    r = take(site.url(QStringLiteral("/lyrics/other.html")), LyricsSite::AzLyrics);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, O::NotFound);
    EXPECT_TRUE(r->lyrics.isEmpty());

    for (const char* path : {"/lyrics/gone.html", "/lyrics/huge.html"}) {
        r = take(site.url(QString::fromLatin1(path)), LyricsSite::AzLyrics);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->outcome, O::Failed) << path;
        EXPECT_TRUE(r->lyrics.isEmpty()) << path;
        EXPECT_FALSE(r->error.isEmpty()) << path;
    }

    // A page that never answers is given up after the transfer timeout.
    QElapsedTimer clock;
    clock.start();
    // With a 300 ms timeout the result must arrive well under 15 s, far inside take()'s 20 s wait.
    r = take(site.url(QStringLiteral("/lyrics/silent.html")), LyricsSite::AzLyrics, 300);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, O::Failed);
    EXPECT_LT(clock.elapsed(), 15000);

    // Not a web address: refused without a request.
    const qsizetype before = site.requests().size();
    // Comparing the request count before and after shows that the file: address never reached the
    // server.
    r = take(QUrl(QStringLiteral("file:///etc/hostname")), LyricsSite::AzLyrics);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, O::Failed);
    EXPECT_EQ(site.requests().size(), before);
}

} // namespace
} // namespace korvex
