/*
 * Reads Last.fm XML replies through one streaming walker. The walker tracks each open element's
 * slash-joined path, its own text and its attributes, and hands them to per-reply callbacks. List
 * readers create an entry when its element opens and fill it as that element's children close.
 * Each reader writes its output only when the parse is ok, so a broken or failed reply leaves the
 * caller's data as it was. The same file picks pictures by size rank, cleans biography HTML into
 * plain text, builds and shuffles the chart playlist, and reads chart links.
 */
#include "online/lastfm/lastfm_replies.h"

#include <QRegularExpression>
#include <QStringView>
#include <QUrl>
#include <QXmlStreamReader>

namespace korvex {

namespace {

int sizeRank(const QString& size) {
    static const QStringList order{QStringLiteral("small"), QStringLiteral("medium"),
                                   QStringLiteral("large"), QStringLiteral("extralarge"),
                                   QStringLiteral("mega")};
    // The rank is 0 for small through 4 for mega, compared case-insensitively; an empty or unknown
    // size gives -1.
    return static_cast<int>(order.indexOf(size.toLower()));
}

// One element as the reader closes it.
struct Element {
    QStringView path; // "/lfm/artist/name"
    const QXmlStreamAttributes& attributes;
    const QString& text; // its own character data (CDATA included), children's not
};

// Walks a reply: `start` sees each element as it opens, `end` as it closes. A document that
// is not well-formed or a "failed" status gives the error.
LastFmParse walk(const QByteArray& xml, const std::function<void(QStringView path)>& start,
                 const std::function<void(const Element&)>& end) {
    // Stack discipline: lengths holds the path length before each push, so truncate restores the
    // parent's path. texts and attributes are per level, so character data goes only to the
    // innermost open element.
    QXmlStreamReader reader(xml);
    QString path;
    QList<qsizetype> lengths;
    QList<QString> texts;
    QList<QXmlStreamAttributes> attributes;
    QString failure;
    bool failed = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            lengths.append(path.size());
            path += u'/';
            path += reader.name();
            texts.append(QString());
            attributes.append(reader.attributes());
            // The failed status is honoured only on the root element /lfm.
            if (path == u"/lfm" && reader.attributes().value(QStringLiteral("status")) == u"failed")
                failed = true;
            if (start)
                start(path);
            break;
        case QXmlStreamReader::Characters:
            if (!texts.isEmpty())
                texts.last() += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            // The error text is taken before the end callback runs and before the level is popped.
            if (path == u"/lfm/error")
                failure = texts.last().trimmed();
            if (end)
                end(Element{path, attributes.last(), texts.last()});
            path.truncate(lengths.takeLast());
            texts.removeLast();
            attributes.removeLast();
            break;
        }
        default:
            break;
        }
    }
    LastFmParse r;
    // A malformed document reports the reader's error even when a failed status was also seen. The
    // callbacks may already have seen partial data, which is why each reader assigns its output
    // only on ok.
    if (reader.hasError())
        r.error = QStringLiteral("XML Load error: ") + reader.errorString();
    else if (failed)
        r.error = failure.isEmpty() ? QStringLiteral("Last.fm reported a failure") : failure;
    return r;
}

LastFmImage imageOf(const Element& e) {
    return LastFmImage{e.attributes.value(QStringLiteral("size")).toString(), e.text.trimmed()};
}

// Entries of a list reply: `item` is the path of one entry ("/lfm/topalbums/album").
LastFmParse readEntries(const QByteArray& xml, const QString& item, QList<LastFmEntry>& out) {
    QList<LastFmEntry> entries;
    const QString name = item + QStringLiteral("/name");
    const QString image = item + QStringLiteral("/image");
    const QString artist = item + QStringLiteral("/artist/name");
    const LastFmParse r = walk(
        xml,
        [&](QStringView path) {
            // The entry is appended when its element opens, so each name, image and artist/name
            // that closes inside it lands in entries.last(). Paths compare exactly, so for item
            // "/lfm/tracks/track" the artist's own name goes to artist, not name.
            if (path == item)
                entries.append(LastFmEntry{});
        },
        [&](const Element& e) {
            // Elements that close before the first entry opens, such as list attributes, are
            // ignored.
            if (entries.isEmpty())
                return;
            if (e.path == name)
                entries.last().name = e.text.trimmed();
            else if (e.path == image)
                entries.last().images.append(imageOf(e));
            else if (e.path == artist)
                entries.last().artist = e.text.trimmed();
        });
    if (r.ok())
        out = entries;
    return r;
}

LastFmParse readImages(const QByteArray& xml, const QString& path, QList<LastFmImage>& out) {
    QList<LastFmImage> images;
    const LastFmParse r = walk(xml, {}, [&](const Element& e) {
        if (e.path == path)
            images.append(imageOf(e));
    });
    if (r.ok())
        out = images;
    return r;
}

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays as written.
QString decodeEntities(const QString& text) {
    // Numeric references take up to 7 decimal or 6 hex digits. Named ones take 2 to 6 letters;
    // only the six listed names are decoded.
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,6});"));
    QString out;
    qsizetype at = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text between the previous match and this one.
        out += QStringView(text).mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t code = 0;
        bool ok = false;
        if (name.startsWith(u"#x", Qt::CaseInsensitive))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&ok, 10);
        else if (name == u"amp")
            code = u'&', ok = true;
        else if (name == u"lt")
            code = u'<', ok = true;
        else if (name == u"gt")
            code = u'>', ok = true;
        else if (name == u"quot")
            code = u'"', ok = true;
        else if (name == u"apos")
            code = u'\'', ok = true;
        else if (name == u"nbsp")
            code = u' ', ok = true;
        // Only a nonzero Unicode scalar value is inserted. "&#0;", "&#xD800;", "&#1114112;" and
        // unknown names such as "&copy;" stay exactly as written.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            out += QString::fromUcs4(&code, 1);
        else
            out += m.captured(0);
    }
    // Appends the text after the last reference, or the whole input when there was none.
    out += QStringView(text).mid(at);
    return out;
}

} // namespace

QString lastFmPicture(const QList<LastFmImage>& images, const QString& size) {
    const int wanted = sizeRank(size);
    QString best;
    // Starting at -2 lets an image of unknown size (rank -1) serve as the last resort.
    int bestRank = -2;
    // The first exact size match wins, and images without an address are skipped. Otherwise the
    // largest smaller rank is kept, the first listed on ties. For example, wanting large (2) from
    // small, medium and mega gives medium. An unknown wanted size (-1) returns only an image whose
    // own size is unknown.
    for (const LastFmImage& i : images) {
        if (i.url.isEmpty())
            continue;
        const int rank = sizeRank(i.size);
        if (rank == wanted)
            return i.url;
        // The largest below the wanted size; an unnamed size only when nothing else is there.
        if (rank < wanted && rank > bestRank) {
            best = i.url;
            bestRank = rank;
        }
    }
    return best;
}

QString LastFmEntry::listPicture() const {
    // The test is a case-insensitive substring match anywhere in the address.
    for (const LastFmImage& i : images)
        if (i.url.contains(QStringLiteral("u/174s"), Qt::CaseInsensitive))
            return i.url;
    return {};
}

LastFmParse readArtistInfo(const QByteArray& xml, LastFmArtistInfo& out) {
    LastFmArtistInfo info;
    const LastFmParse r = walk(
        xml,
        [&](QStringView path) {
            // Each similar artist starts when its element opens, so its name and images cannot be
            // confused with the main artist's, whose paths are shorter.
            if (path == u"/lfm/artist/similar/artist")
                info.similar.append(LastFmSimilar{});
        },
        [&](const Element& e) {
            if (e.path == u"/lfm/artist/name")
                info.name = e.text.trimmed();
            else if (e.path == u"/lfm/artist/image")
                info.images.append(imageOf(e));
            else if (e.path == u"/lfm/artist/bio/summary")
                info.summary = e.text.trimmed();
            else if (e.path == u"/lfm/artist/bio/content")
                info.content = e.text.trimmed();
            else if (!info.similar.isEmpty() && e.path == u"/lfm/artist/similar/artist/name")
                info.similar.last().name = e.text.trimmed();
            else if (!info.similar.isEmpty() && e.path == u"/lfm/artist/similar/artist/image")
                info.similar.last().images.append(imageOf(e));
        });
    if (r.ok())
        out = info;
    return r;
}

LastFmParse readTopAlbums(const QByteArray& xml, QList<LastFmEntry>& out) {
    return readEntries(xml, QStringLiteral("/lfm/topalbums/album"), out);
}

LastFmParse readChartArtists(const QByteArray& xml, QList<LastFmEntry>& out) {
    return readEntries(xml, QStringLiteral("/lfm/artists/artist"), out);
}

LastFmParse readChartTracks(const QByteArray& xml, QList<LastFmEntry>& out) {
    return readEntries(xml, QStringLiteral("/lfm/tracks/track"), out);
}

LastFmParse readTrackAlbumImages(const QByteArray& xml, QList<LastFmImage>& out) {
    return readImages(xml, QStringLiteral("/lfm/track/album/image"), out);
}

LastFmParse readAlbumImages(const QByteArray& xml, QList<LastFmImage>& out) {
    return readImages(xml, QStringLiteral("/lfm/album/image"), out);
}

QString lastFmBiography(const LastFmArtistInfo& info) {
    // The full content is preferred; the summary is used only when content is empty.
    QString html = info.content.isEmpty() ? info.summary : info.content;
    // <a href="https://www.last.fm/music/Some+Name">Read more on Last.fm</a>: the name as the
    // address writes it.
    static const QRegularExpression readMore(
        QStringLiteral("<a\\s+href=\"https?://[^\"]*/music/([^\"]*)\"\\s*>\\s*Read more on Last\\.fm\\s*</a>"),
        QRegularExpression::CaseInsensitiveOption);
    // The capture is not decoded. For example, ".../music/Some+Name" leaves "Some+Name", plus sign
    // included. This runs before tag removal, which would otherwise leave the "Read more on
    // Last.fm" text behind.
    html.replace(readMore, QStringLiteral("\\1"));
    // Paragraph breaks survive as line breaks; other markup goes, entities become characters.
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only <br> and closing </p> become newlines; opening tags vanish in the next step.
    html.replace(breaks, QStringLiteral("\n"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.remove(tags);
    // Entities are decoded after the tags are removed, so an encoded "&lt;b&gt;" ends as literal
    // text rather than being stripped.
    return decodeEntities(html).trimmed();
}

QStringList chartPlaylistLines(const QList<LastFmEntry>& tracks) {
    QStringList lines;
    // k stops at size − 20, which gives size − 19 lines: 50 tracks give 31. A chart of 19 or fewer
    // gives none, without any negative bound.
    for (qsizetype k = 0; k + 19 < tracks.size(); ++k)
        lines.append(tracks[k].name + QStringLiteral(" - ") + tracks[k].artist);
    return lines;
}

void shuffleChartLines(QStringList& lines, const std::function<int(int)>& draw) {
    const int c = static_cast<int>(lines.size());
    if (c < 2)
        return;
    // For example, with 3 lines there are 7 rounds, and each draws positions from 0 and 1 only.
    for (int i = 0; i < 2 * c + 1; ++i) {
        // Positions 0 to c − 2: the last line only ever moves by others moving.
        const int from = draw(c - 1);
        const int to = draw(c - 1);
        if (from != to)
            lines.move(from, to);
    }
}

ChartLink readChartLink(const QString& address) {
    ChartLink link;
    const QUrl url(address);
    // The host is ignored and only the path's segments count. Splitting the encoded path keeps an
    // escaped slash inside its segment. For example, "/track/Song%20Name/Some%20Artist" gives
    // artist "SOME ARTIST" and search words "SONG NAME SOME ARTIST".
    const QStringList parts = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    const auto part = [&](int i) {
        return QUrl::fromPercentEncoding(parts.value(i).toUtf8()).simplified();
    };
    // An artist link needs exactly two segments and a track link exactly three; any other shape
    // leaves the link invalid.
    if (parts.size() == 2 && parts[0] == u"artist" && !part(1).isEmpty()) {
        link.valid = true;
        link.artist = part(1).toUpper();
        link.searchWords = link.artist;
    } else if (parts.size() == 3 && parts[0] == u"track" && !part(2).isEmpty()) {
        link.valid = true;
        link.track = true;
        link.artist = part(2).toUpper();
        link.searchWords = (part(1) + u' ' + part(2)).simplified().toUpper();
    }
    return link;
}

} // namespace korvex
