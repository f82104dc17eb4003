// The Last.fm client against a stand-in: replies read by element name (a hostile name, a
// reply missing elements, a broken one, a failure), the rules built on them (chart playlist,
// biography, chart links, the chart page), and the transport (lanes that cancel, a 50 MB
// reply, a reply that never comes, no key).
#include "lastfm_test_support.h"
#include "online/lastfm/chart_page.h"
#include "online/lastfm/lastfm_client.h"
#include "online/lastfm/lastfm_replies.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace korvex;
using namespace korvex::test;

namespace {

// Polls every 10 ms through QTest::qWait, which runs the event loop so replies and client
// callbacks get delivered. It gives up after `ms` (8 s by default) and returns one last check of
// `done`, so a condition that turns true right at the deadline still passes.
bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

} // namespace

TEST(LastFmReplies, ArtistInfoByElementName) {
    LastFmStandIn s;
    LastFmArtistInfo info;
    // The reply is built by artistInfoXml with the hostile name and two similar artists, one of
    // them holding an ampersand that must come back unescaped.
    ASSERT_TRUE(readArtistInfo(artistInfoXml(s, kHostileName, {QStringLiteral("B"), QStringLiteral("C & D")}), info).ok());
    EXPECT_EQ(info.name, kHostileName);
    EXPECT_EQ(info.picture(), s.pictureUrl(kHostileName)); // the extralarge one
    ASSERT_EQ(info.similar.size(), 2);
    EXPECT_EQ(info.similar[1].name, QStringLiteral("C & D"));
    EXPECT_EQ(info.similar[1].picture(), s.pictureUrl(QStringLiteral("C & D")));

    // An unusual reply: the artist has only a small picture and an unnamed one, the first
    // similar artist none at all, elements in another order, one unknown, no biography.
    const QByteArray odd =
        "<lfm status=\"ok\"><artist><image size=\"\">http://x/odd.png</image>"
        "<similar><artist><name>First</name></artist><artist><image size=\"large\">http://x/l.png</image>"
        "<unknown><name>not a name</name></unknown><name>Second</name></artist></similar>"
        "<image size=\"small\">http://x/s.png</image><name>Odd</name></artist></lfm>";
    // Elements are matched by name rather than by position: the nested <name> inside <unknown> is
    // not taken as the similar artist's name, and <name> after the pictures still counts. With
    // only a small and an unnamed picture, the small one is chosen.
    ASSERT_TRUE(readArtistInfo(odd, info).ok());
    EXPECT_EQ(info.name, QStringLiteral("Odd"));
    EXPECT_EQ(info.picture(), QStringLiteral("http://x/s.png"));
    ASSERT_EQ(info.similar.size(), 2);
    EXPECT_EQ(info.similar[0].name, QStringLiteral("First"));
    EXPECT_TRUE(info.similar[0].picture().isEmpty());
    EXPECT_EQ(info.similar[1].name, QStringLiteral("Second"));
    EXPECT_EQ(info.similar[1].picture(), QStringLiteral("http://x/l.png"));
    EXPECT_TRUE(lastFmBiography(info).isEmpty());

    // Broken and failed replies say why and leave the output as it was.
    info.name = QStringLiteral("kept");
    // A truncated document, a status="failed" reply and empty bytes each return a failed parse.
    // The name "kept" surviving all three shows that readArtistInfo writes to its output only when
    // the whole reply is read.
    for (const QByteArray& bad : {QByteArray("<lfm status=\"ok\"><artist><name>A</name>"),
                                  QByteArray("<lfm status=\"failed\"><error code=\"6\">The artist you supplied could not be found</error></lfm>"),
                                  QByteArray("")}) {
        const LastFmParse r = readArtistInfo(bad, info);
        EXPECT_FALSE(r.ok()) << bad.constData();
        EXPECT_EQ(info.name, QStringLiteral("kept"));
    }
    // A failed status carries Last.fm's own error text, while malformed XML yields an error
    // starting with "XML Load error:".
    EXPECT_TRUE(readArtistInfo("<lfm status=\"failed\"><error code=\"6\">Not found</error></lfm>", info).error.contains(u"Not found"));
    EXPECT_TRUE(readArtistInfo("<lfm><artist>", info).error.startsWith(u"XML Load error:"));
}

TEST(LastFmReplies, PictureChoice) {
    const auto img = [](const char* size, const char* url) {
        return LastFmImage{QString::fromLatin1(size), QString::fromLatin1(url)};
    };
    struct Case {
        QList<LastFmImage> images;
        const char* size;
        const char* expected;
    };
    // These rows pin down the choice. Asking for extralarge with none present gives large ("l"),
    // not mega. An extralarge entry that is present but empty yields "" even though mega exists.
    // With no extralarge and an empty medium, the unnamed "u" is returned. An exact mega returns
    // "m", and an empty list returns "".
    const std::vector<Case> cases{
        {{img("small", "s"), img("large", "l"), img("extralarge", "xl"), img("mega", "m")}, "extralarge", "xl"},
        {{img("small", "s"), img("large", "l"), img("mega", "m")}, "extralarge", "l"},
        {{img("mega", "m"), img("extralarge", "")}, "extralarge", ""},
        {{img("", "u"), img("medium", "")}, "extralarge", "u"},
        {{img("small", "s"), img("mega", "m")}, "mega", "m"},
        {{}, "mega", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastFmPicture(c.images, QString::fromLatin1(c.size)), QString::fromLatin1(c.expected));
}

TEST(LastFmReplies, ListsChartsAndCovers) {
    LastFmStandIn s;
    QList<LastFmEntry> entries;
    // Twenty albums from topAlbumsXml; listPicture is expected to be the 174s list address that
    // pictureUrl builds with listSize set.
    ASSERT_TRUE(readTopAlbums(topAlbumsXml(s, QStringLiteral("X"), 20), entries).ok());
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(entries[19].name, QStringLiteral("Album 20"));
    EXPECT_EQ(entries[19].listPicture(), s.pictureUrl(QStringLiteral("Album 20"), true));

    // The track's artist comes from the nested <artist><name>, and the hostile name arrives as
    // plain text.
    ASSERT_TRUE(readChartTracks(chartTracksXml(s, {QStringLiteral("T|") + kHostileName}), entries).ok());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].artist, kHostileName);
    // The picture address may name the size in any case; without it the entry has none.
    ASSERT_TRUE(readChartArtists("<lfm status=\"ok\"><artists><artist><name>A</name><image size=\"large\">http://x/U/174S/a.png</image>"
                                 "</artist><artist><name>B</name><image size=\"large\">http://x/u/64s/b.png</image></artist></artists></lfm>",
                                 entries)
                    .ok());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].listPicture(), QStringLiteral("http://x/U/174S/a.png"));
    EXPECT_TRUE(entries[1].listPicture().isEmpty());

    QList<LastFmImage> images;
    ASSERT_TRUE(readAlbumImages(albumInfoXml(s, QStringLiteral("cover")), images).ok());
    EXPECT_EQ(lastFmPicture(images, QStringLiteral("mega")), s.pictureUrl(QStringLiteral("cover")));
    // track.getInfo's pictures sit inside its <album>, and all six image elements written by the
    // helper (five sizes plus the unnamed empty one) are kept.
    ASSERT_TRUE(readTrackAlbumImages(trackInfoXml(s, QStringLiteral("cover")), images).ok());
    EXPECT_EQ(images.size(), 6);
}

TEST(LastFmReplies, ChartPlaylistLines) {
    // For these counts the playlist has count − 19 lines, floored at zero: 50 gives 31 and 20
    // gives 1. It begins with track 1 and ends with the track numbered by the line count.
    for (const auto& [count, lines] : std::vector<std::pair<int, int>>{{50, 31}, {20, 1}, {19, 0}, {0, 0}}) {
        LastFmStandIn s;
        QList<LastFmEntry> tracks;
        ASSERT_TRUE(readChartTracks(chartTracksXml(s, numberedTracks(count)), tracks).ok());
        const QStringList out = chartPlaylistLines(tracks);
        EXPECT_EQ(out.size(), lines) << count;
        if (!out.isEmpty()) {
            EXPECT_EQ(out.front(), QStringLiteral("Track 1 - Artist 1"));
            EXPECT_EQ(out.back(), QStringLiteral("Track %1 - Artist %1").arg(lines));
        }
    }
    // The mix: 2n + 1 moves drawn below n − 1; nine swaps of the first two leave them swapped.
    QStringList lines{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    int calls = 0;
    // The generator alternates 0 and 1, so every move swaps the first two lines, and each call
    // checks the bound is n − 1 = 3 for four lines.
    shuffleChartLines(lines, [&](int bound) {
        EXPECT_EQ(bound, 3);
        return calls++ % 2;
    });
    // 2 · (2 · 4 + 1) = 18 draws: two per move for the nine moves.
    EXPECT_EQ(calls, 2 * (2 * 4 + 1));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(LastFmReplies, Biography) {
    LastFmArtistInfo info;
    // Entities are decoded, <br/> becomes a newline, and the "Read more" link is replaced by the
    // last path segment of its address ("Some+Name", left unencoded).
    info.summary = QStringLiteral("Cher &amp; Sonny<br/>sang. <a href=\"https://www.last.fm/music/Some+Name\">Read more on Last.fm</a>");
    EXPECT_EQ(lastFmBiography(info), QStringLiteral("Cher & Sonny\nsang. Some+Name"));
    // When content is set it is used instead of the summary. Tags are stripped, the link's HREF
    // and text match in any case, and the escaped markup comes back as literal text because the
    // result is plain text, not HTML.
    info.content = QStringLiteral("<b>Full</b> text &lt;img src=x onerror=alert(1)&gt; <a HREF=\"http://www.last.fm/music/Cher\">read more on last.fm</a>");
    EXPECT_EQ(lastFmBiography(info), QStringLiteral("Full text <img src=x onerror=alert(1)> Cher"));
}

TEST(ChartPage, LinksAndEscaping) {
    // Links made by the page read back as what they stand for.
    struct Case {
        QString address;
        bool valid, track;
        QString words, artist;
    };
    // readChartLink upper-cases its search words. For a track link they are the title, a space and
    // the artist. For an artist link the words and the artist are both the name. An empty artist
    // name and an unknown link kind are both invalid.
    const std::vector<Case> cases{
        {chartArtistLink(QStringLiteral("some name")).toString(), true, false, QStringLiteral("SOME NAME"), QStringLiteral("SOME NAME")},
        {chartArtistLink(kHostileName).toString(), true, false, kHostileName.toUpper(), kHostileName.toUpper()},
        {chartTrackLink(QStringLiteral("Hello / Goodbye"), QStringLiteral("AC/DC")).toString(), true, true,
         QStringLiteral("HELLO / GOODBYE AC/DC"), QStringLiteral("AC/DC")},
        {QStringLiteral("http://chart.invalid/artist/"), false, false, {}, {}},
        {QStringLiteral("http://chart.invalid/other/x"), false, false, {}, {}},
    };
    for (const Case& c : cases) {
        const ChartLink link = readChartLink(c.address);
        EXPECT_EQ(link.valid, c.valid) << c.address.toStdString();
        EXPECT_EQ(link.track, c.track) << c.address.toStdString();
        EXPECT_EQ(link.searchWords, c.words) << c.address.toStdString();
        EXPECT_EQ(link.artist, c.artist) << c.address.toStdString();
    }

    LastFmStandIn s;
    QList<LastFmEntry> artists, tracks;
    ASSERT_TRUE(readChartArtists(chartArtistsXml(s, {kHostileName, QStringLiteral("Plain \"Quote\"")}), artists).ok());
    ASSERT_TRUE(readChartTracks(chartTracksXml(s, {QStringLiteral("Song|") + kHostileName}), tracks).ok());
    // An artist with no pictures, which the page must leave out entirely.
    artists.append(LastFmEntry{QStringLiteral("No picture"), {}, {}});
    const QString html = chartPageHtml(artists, tracks, {QStringLiteral("<t>"), QStringLiteral("Top artists"), QStringLiteral("Top tracks")});
    EXPECT_FALSE(html.contains(kHostileName));
    EXPECT_FALSE(html.contains(u"<t>"));
    EXPECT_FALSE(html.contains(u"No picture"));
    EXPECT_FALSE(html.contains(u"<script", Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"caption\">&lt;img src=x onerror=alert(1)&gt;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"caption\">Song - &lt;img src=x onerror=alert(1)&gt;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Plain &quot;Quote&quot;")));
    // Three image blocks: the two pictured artists and the one track. The picture-less artist adds
    // none.
    EXPECT_EQ(html.count(u"<div class=\"image\">"), 3);

    // UTF-16 little-endian with a byte-order mark; rewriting replaces the file whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TopChart/real.htm"));
    // The TopChart folder does not exist yet, so this first write also shows writeChartPage
    // creates it.
    ASSERT_TRUE(writeChartPage(path, QStringLiteral("old")));
    ASSERT_TRUE(writeChartPage(path, html));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The bytes after the two-byte mark are read as (size − 2) / 2 UTF-16 units. Equality with the
    // page shows nothing of the shorter "old" text was left behind.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2), html);
    // A folder in the file's place: the write fails and says so.
    QDir(dir.path()).mkpath(QStringLiteral("blocked/real.htm"));
    EXPECT_FALSE(writeChartPage(dir.filePath(QStringLiteral("blocked/real.htm")), html));
}

TEST(LastFmClient, RequestsLanesAndFailures) {
    LastFmStandIn s;
    LastFmClient client(s.config);
    // Replies are keyed by the lower-cased method, since the /2.0/ route lower-cases the method it
    // receives before the lookup.
    s.replies.insert(QStringLiteral("artist.getinfo"), xmlReply(artistInfoXml(s, QStringLiteral("AC/DC & Co"), {})));

    // Each value is encoded on its own and arrives as it was.
    std::optional<QString> name, error;
    client.artistInfo(QStringLiteral("AC/DC & Co"), QStringLiteral("ru"), [&](const LastFmArtistInfo& i, const QString& e) {
        name = i.name;
        error = e;
    });
    ASSERT_TRUE(waitFor([&] { return name.has_value(); }));
    EXPECT_EQ(*name, QStringLiteral("AC/DC & Co"));
    EXPECT_TRUE(error->isEmpty());
    // The server decodes the query, so matching raw values shows "/" and "&" in the artist were
    // encoded rather than taken as separators.
    const WebRequest sent = s.server.requestsTo(QStringLiteral("/2.0/")).back();
    EXPECT_EQ(sent.param(QStringLiteral("artist")), QStringLiteral("AC/DC & Co"));
    EXPECT_EQ(sent.param(QStringLiteral("lang")), QStringLiteral("ru"));
    EXPECT_EQ(sent.param(QStringLiteral("api_key")), s.config.apiKey);

    // A new artist request replaces the one still waiting: only the new one answers.
    s.replies.insert(QStringLiteral("artist.getinfo"), WebReply{200, {}, "text/xml", WebReply::Kind::Silent});
    int firstCalls = 0;
    client.artistInfo(QStringLiteral("First"), QStringLiteral("en"), [&](const LastFmArtistInfo&, const QString&) { ++firstCalls; });
    ASSERT_TRUE(waitFor([&] { return s.requestsOf(QStringLiteral("artist.getinfo")) == 2; }));
    s.replies.insert(QStringLiteral("artist.getinfo"), xmlReply(artistInfoXml(s, QStringLiteral("Second"), {})));
    name.reset();
    client.artistInfo(QStringLiteral("Second"), QStringLiteral("en"), [&](const LastFmArtistInfo& i, const QString&) { name = i.name; });
    ASSERT_TRUE(waitFor([&] { return name.has_value(); }));
    EXPECT_EQ(*name, QStringLiteral("Second"));
    // Give a late answer to the replaced request time to show up before checking that it never
    // called back.
    QTest::qWait(50);
    EXPECT_EQ(firstCalls, 0);

    // Replies that go wrong: far too large (abandoned at the cap), never answered (the
    // transfer timeout), Last.fm's failure status, a broken transfer.
    struct Case {
        const char* what;
        WebReply reply;
    };
    // Every case must end with a non-empty error and an empty list. The silent one ends only
    // through the 1500 ms transfer timeout set by LastFmStandIn, well inside waitFor's 8 s.
    // "missing root" is HTML rather than an <lfm> document.
    const std::vector<Case> failures{
        {"50 MB", xmlReply(QByteArray(50 * 1024 * 1024, 'x'))},
        {"silent", WebReply{200, {}, "text/xml", WebReply::Kind::Silent}},
        {"failed", WebReply{400, "<lfm status=\"failed\"><error code=\"6\">nope</error></lfm>", "text/xml"}},
        {"cut", WebReply{200, artistInfoXml(s, QStringLiteral("Cut"), {}), "text/xml", WebReply::Kind::Cut}},
        {"missing root", xmlReply("<html>not xml")},
    };
    for (const Case& c : failures) {
        s.replies.insert(QStringLiteral("chart.gettoptracks"), c.reply);
        std::optional<QString> e;
        int rows = -1;
        client.chartTracks(QStringLiteral("t"), [&](const QList<LastFmEntry>& v, const QString& err) {
            e = err;
            rows = static_cast<int>(v.size());
        });
        ASSERT_TRUE(waitFor([&] { return e.has_value(); })) << c.what;
        EXPECT_FALSE(e->isEmpty()) << c.what;
        EXPECT_EQ(rows, 0) << c.what;
    }

    // No key: nothing is sent.
    LastFmConfig none = s.config;
    none.apiKey.clear();
    LastFmClient unset(none);
    // An unchanged request count shows the unset client never reached the server, yet it still
    // answers its callback with an error.
    const qsizetype before = s.server.requests().size();
    std::optional<QString> e;
    unset.chartArtists([&](const QList<LastFmEntry>&, const QString& err) { e = err; });
    ASSERT_TRUE(waitFor([&] { return e.has_value(); }));
    EXPECT_FALSE(e->isEmpty());
    EXPECT_EQ(s.server.requests().size(), before);
}
