// Last.fm's XML replies, read by element name with QXmlStreamReader: a missing element leaves
// its place empty, an unknown one is skipped, and a picture is chosen by its size attribute,
// never by its position among other elements. Also the pure rules built on them: the chart
// playlist's lines, the biography's clean-up and the reading of a chart page's link.
// Plain data and functions (Qt Core); any thread.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvex {

// One <image size="…"> of a reply.
struct LastFmImage {
    QString size; // "small", "medium", "large", "extralarge", "mega" or empty
    QString url;
};

// The picture of a size, falling back to the largest non-empty one listed before it; empty
// when the element has no picture with an address. Sizes: small < medium < large <
// extralarge < mega.
QString lastFmPicture(const QList<LastFmImage>& images, const QString& size);

struct LastFmSimilar {
    QString name;
    QList<LastFmImage> images;
    QString picture() const { return lastFmPicture(images, QStringLiteral("extralarge")); }
};

struct LastFmArtistInfo {
    QString name;
    QList<LastFmImage> images;
    QList<LastFmSimilar> similar;
    QString summary; // bio/summary, as sent (HTML text)
    QString content; // bio/content, as sent
    QString picture() const { return lastFmPicture(images, QStringLiteral("extralarge")); }
};

// An album of a top-album list, or an artist or track of a chart: a name, its artist (tracks
// only) and the pictures.
struct LastFmEntry {
    QString name;
    QString artist;
    QList<LastFmImage> images;
    // The picture a list shows: the one whose address names Last.fm's 174-pixel size
    // ("u/174s", any case); empty when none does.
    QString listPicture() const;
};

// What reading a reply gives: `error` is empty when the reply was well-formed and Last.fm
// did not report a failure ("lfm status=failed" gives its error text).
struct LastFmParse {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

LastFmParse readArtistInfo(const QByteArray& xml, LastFmArtistInfo& out);
// album elements of /lfm/topalbums.
LastFmParse readTopAlbums(const QByteArray& xml, QList<LastFmEntry>& out);
// artist elements of /lfm/artists (chart.getTopArtists).
LastFmParse readChartArtists(const QByteArray& xml, QList<LastFmEntry>& out);
// track elements of /lfm/tracks (chart.getTopTracks), with their artist's name.
LastFmParse readChartTracks(const QByteArray& xml, QList<LastFmEntry>& out);
// The pictures of /lfm/track/album (track.getInfo).
LastFmParse readTrackAlbumImages(const QByteArray& xml, QList<LastFmImage>& out);
// The pictures of /lfm/album (album.getInfo).
LastFmParse readAlbumImages(const QByteArray& xml, QList<LastFmImage>& out);

// The biography text shown for an artist: the full text when the reply has one, else the
// summary; the "Read more on Last.fm" link that closes it leaves only the artist's name as
// written in the link's address; other markup is removed and entities decoded. Plain text.
QString lastFmBiography(const LastFmArtistInfo& info);

// The chart playlist's lines "title - artist" from a chart of tracks: every track but the last
// nineteen (31 lines from a 50-track chart, none from 19 or fewer).
QStringList chartPlaylistLines(const QList<LastFmEntry>& tracks);
// Mixes the lines: 2 × n + 1 times, two positions drawn from 0 to n − 2; when they differ
// the line at the first moves to the second. `draw(bound)` gives a number in [0, bound).
void shuffleChartLines(QStringList& lines, const std::function<int(int)>& draw);

// What a link clicked in the chart page stands for.
struct ChartLink {
    bool valid = false;
    bool track = false;    // a track link: the artist panel is not shown for it
    QString searchWords;   // the VK search, upper-cased
    QString artist;        // the Last.fm artist, upper-cased
};
// Reads a link address of the chart page (see chartLinkTarget in chart_page.h).
ChartLink readChartLink(const QString& address);

} // namespace korvex
