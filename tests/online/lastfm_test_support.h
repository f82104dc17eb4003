// A Last.fm stand-in for the tests: a FakeWebServer answering "/2.0/" by the "method"
// parameter with replies shaped as Last.fm's, pictures under "/img/", and a LastFmConfig
// pointing at it. The reply builders take the names to put in, so a test can hand in a
// hostile one or leave elements out.
#pragma once
#include "fake_web_server.h"
#include "online/lastfm/lastfm_config.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvex::test {

inline const QString kHostileName = QStringLiteral("<img src=x onerror=alert(1)>");

// XML text with the five characters XML reserves escaped.
QByteArray xmlText(const QString& text);

struct LastFmStandIn {
    FakeWebServer server;
    LastFmConfig config;
    // Replies by method name (lower-cased); a method without one gets Last.fm's error 3.
    QHash<QString, WebReply> replies;

    LastFmStandIn();
    // A picture address on the stand-in: "/img/u/174s/<name>.png" (a list picture) or
    // "/img/u/300x300/<name>.png"; the picture is a `width` × `width` PNG (served whatever the
    // name).
    QString pictureUrl(const QString& name, bool listSize = false) const;
    void setPictureWidth(int width) { pictureWidth_ = width; }
    int requestsOf(const QString& method) const;

private:
    int pictureWidth_ = 300;
};

WebReply xmlReply(const QByteArray& xml);

// artist.getInfo: the artist, six pictures, `similar` with six pictures each, a biography
// whose summary ends in the "Read more" link.
QByteArray artistInfoXml(const LastFmStandIn& s, const QString& name, const QStringList& similar);
// artist.getTopAlbums with `count` albums "Album 1"…, each with its four sizes.
QByteArray topAlbumsXml(const LastFmStandIn& s, const QString& artist, int count);
// chart.getTopArtists / chart.getTopTracks with the names given (tracks: "title|artist").
QByteArray chartArtistsXml(const LastFmStandIn& s, const QStringList& names);
QByteArray chartTracksXml(const LastFmStandIn& s, const QStringList& titleAndArtist);
// `count` chart tracks "Track k" by "Artist k".
QStringList numberedTracks(int count);
// album.getInfo / track.getInfo with the five sizes of one picture name.
QByteArray albumInfoXml(const LastFmStandIn& s, const QString& picture);
QByteArray trackInfoXml(const LastFmStandIn& s, const QString& picture);

} // namespace korvex::test
