/*
 * Builds Last.fm-shaped XML replies and a fake Last.fm server for the online tests. The
 * LastFmStandIn constructor points its config at its own FakeWebServer. It routes "/2.0/" by the
 * lower-cased method parameter to an entry in `replies` or to a failed error-3 reply, and routes
 * "/img" to a generated PNG. The reply builders wrap their bodies with lfm(), escape every name
 * with xmlText and add pictures through images(), whose addresses come from pictureUrl so tests
 * can compare them. Tests fill `replies` before calling the client and count calls with
 * requestsOf.
 */
#include "lastfm_test_support.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace korvex::test {

namespace {

// The size names in order; images() pairs each one by position with a folder name, so the two
// lists must stay the same length.
const QStringList kSizes{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"),
                         QStringLiteral("extralarge"), QStringLiteral("mega")};

// Last.fm's usual pictures of one thing: 34s, 64s, 174s, 300x300, 300x300 again, and an
// unnamed empty one.
QByteArray images(const LastFmStandIn& s, const QString& name) {
    const QStringList folders{QStringLiteral("34s"), QStringLiteral("64s"), QStringLiteral("174s"),
                              QStringLiteral("300x300"), QStringLiteral("300x300")};
    QByteArray out;
    for (int i = 0; i < kSizes.size(); ++i) {
        // Only the third size, "large", asks pictureUrl for the list form (174s). The extralarge
        // and mega entries carry the plain pictureUrl address the tests compare against.
        QString url = s.pictureUrl(name, i == 2);
        url.replace(QStringLiteral("/u/300x300/"), QStringLiteral("/u/") + folders[i] + u'/');
        out += "<image size=\"" + kSizes[i].toLatin1() + "\">" + xmlText(url) + "</image>\n";
    }
    // A sixth, unnamed and empty image, so replies carry six image elements as track.getInfo's
    // test counts.
    out += "<image size=\"\"></image>\n";
    return out;
}

// Every builder's body is wrapped in the XML declaration and a status="ok" root. The error reply
// in the constructor flips that status by text replacement.
QByteArray lfm(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lfm status=\"ok\">\n" + body + "</lfm>\n";
}

// A width × width square filled with one colour, encoded as PNG into memory through a QBuffer.
QByteArray png(int width) {
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray xmlText(const QString& text) {
    // toHtmlEscaped escapes <, >, & and ", and the apostrophe is added by hand, so "C & D" is
    // written as "C &amp; D".
    QString t = text.toHtmlEscaped();
    t.replace(u'\'', QStringLiteral("&apos;"));
    return t.toUtf8();
}

WebReply xmlReply(const QByteArray& xml) {
    return WebReply{200, xml, "text/xml; charset=utf-8"};
}

LastFmStandIn::LastFmStandIn() {
    config.apiBase = server.url(QStringLiteral("/2.0/"));
    config.apiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    config.webBase = server.url(QStringLiteral("/"));
    // Kept short so the silent-reply case fails by timeout quickly.
    config.transferTimeoutMs = 1500;
    // Both routes capture `this` and read `replies` and pictureWidth_ when a request arrives, so a
    // test can change them between calls.
    server.route(QStringLiteral("/2.0/"), [this](const WebRequest& r) {
        const QString method = r.param(QStringLiteral("method")).toLower();
        if (replies.contains(method))
            return replies.value(method);
        // An unknown method gets HTTP 400 with Last.fm's failed status and error code 3.
        return WebReply{400, lfm("<error code=\"3\">Invalid Method</error>\n").replace("status=\"ok\"", "status=\"failed\""),
                        "text/xml; charset=utf-8"};
    });
    server.route(QStringLiteral("/img"), [this](const WebRequest&) {
        return WebReply{200, png(pictureWidth_), "image/png"};
    });
}

// The name is percent-encoded into the query, so "C & D" becomes "C%20%26%20D", and every picture
// address lands on the one "/img" route.
QString LastFmStandIn::pictureUrl(const QString& name, bool listSize) const {
    // The stand-in serves every picture from one route; the name rides in the query.
    return server.url(QStringLiteral("/img")).toString() + QStringLiteral("?u/") +
           (listSize ? QStringLiteral("174s") : QStringLiteral("300x300")) + u'/' +
           QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(".png");
}

int LastFmStandIn::requestsOf(const QString& method) const {
    int n = 0;
    for (const WebRequest& r : server.requestsTo(QStringLiteral("/2.0/")))
        n += r.param(QStringLiteral("method")).compare(method, Qt::CaseInsensitive) == 0;
    return n;
}

QByteArray artistInfoXml(const LastFmStandIn& s, const QString& name, const QStringList& similar) {
    QByteArray body = "<artist>\n<name>" + xmlText(name) + "</name>\n" + images(s, name);
    body += "<similar>\n";
    for (const QString& other : similar)
        body += "<artist>\n<name>" + xmlText(other) + "</name>\n<url>x</url>\n" + images(s, other) + "</artist>\n";
    body += "</similar>\n";
    const QString link = s.config.webBase.toString() + QStringLiteral("music/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(name));
    // The summary sits in CDATA, yet the name inside it is still XML-escaped, so the biography
    // text holds HTML entities for lastFmBiography to decode. The link is webBase + "music/" + the
    // encoded name.
    body += "<bio>\n<published>01 Jan 2020</published>\n<summary><![CDATA[" + xmlText(name) +
            " &amp; friends play music. <a href=\"" + link.toUtf8() +
            "\">Read more on Last.fm</a>]]></summary>\n</bio>\n";
    body += "</artist>\n";
    return lfm(body);
}

QByteArray topAlbumsXml(const LastFmStandIn& s, const QString& artist, int count) {
    QByteArray body = "<topalbums artist=\"" + xmlText(artist) + "\">\n";
    for (int i = 1; i <= count; ++i) {
        const QString album = QStringLiteral("Album %1").arg(i);
        body += "<album rank=\"" + QByteArray::number(i) + "\">\n<name>" + xmlText(album) +
                "</name>\n<artist><name>" + xmlText(artist) + "</name></artist>\n" + images(s, album) +
                "</album>\n";
    }
    return lfm(body + "</topalbums>\n");
}

QByteArray chartArtistsXml(const LastFmStandIn& s, const QStringList& names) {
    QByteArray body = "<artists page=\"1\">\n";
    for (const QString& n : names)
        body += "<artist>\n<name>" + xmlText(n) + "</name>\n<playcount>1</playcount>\n" + images(s, n) + "</artist>\n";
    return lfm(body + "</artists>\n");
}

QByteArray chartTracksXml(const LastFmStandIn& s, const QStringList& titleAndArtist) {
    QByteArray body = "<tracks page=\"1\">\n";
    for (const QString& t : titleAndArtist) {
        // The split is at the first '|': the title comes before it and everything after it is the
        // artist.
        const QString title = t.section(u'|', 0, 0);
        const QString artist = t.section(u'|', 1);
        body += "<track>\n<name>" + xmlText(title) + "</name>\n<artist>\n<name>" + xmlText(artist) +
                "</name>\n<url>x</url>\n</artist>\n" + images(s, title) + "</track>\n";
    }
    return lfm(body + "</tracks>\n");
}

QStringList numberedTracks(int count) {
    QStringList out;
    for (int k = 1; k <= count; ++k)
        out.append(QStringLiteral("Track %1|Artist %1").arg(k));
    return out;
}

QByteArray albumInfoXml(const LastFmStandIn& s, const QString& picture) {
    return lfm("<album>\n<name>An Album</name>\n<artist>Someone</artist>\n" + images(s, picture) + "</album>\n");
}

QByteArray trackInfoXml(const LastFmStandIn& s, const QString& picture) {
    return lfm("<track>\n<name>A Song</name>\n<artist><name>Someone</name></artist>\n<album position=\"1\">\n"
               "<artist>Someone</artist>\n<title>An Album</title>\n" +
               images(s, picture) + "</album>\n</track>\n");
}

} // namespace korvex::test
