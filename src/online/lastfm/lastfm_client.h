// The Last.fm web service: artist information, top albums, the charts, the album of a track
// and an album's pictures, read from its XML replies; and pictures fetched into memory.
// Every request is asynchronous with the configured transfer timeout and a size cap. Requests
// run in named lanes: a new request in a lane abandons the older one, whose reply is dropped
// unseen, so a late reply for a previous artist never reaches the page. A callback runs once
// on the UI thread's event loop (never inside the call), with an empty error on success.
// UI thread only.
#pragma once
#include "online/lastfm/lastfm_config.h"
#include "online/lastfm/lastfm_replies.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkReply;

namespace korvex {

class LastFmClient : public QObject {
    Q_OBJECT
public:
    // A reply larger than this is abandoned as it arrives, never held whole.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    explicit LastFmClient(LastFmConfig config, QObject* parent = nullptr);
    // Abandons every request first: an aborted reply still answers, and must find the client whole.
    ~LastFmClient() override;

    const LastFmConfig& config() const { return config_; }
    bool isSetUp() const { return config_.isSetUp(); }

    template <class T>
    using Done = std::function<void(const T& value, const QString& error)>;

    // artist.getInfo with the interface language (lane "artist").
    void artistInfo(const QString& artist, const QString& language, Done<LastFmArtistInfo> done);
    // artist.getTopAlbums, 20 albums (lane "albums").
    void topAlbums(const QString& artist, const QString& language, Done<QList<LastFmEntry>> done);
    // chart.getTopArtists, 30 artists (lane "chart-artists").
    void chartArtists(Done<QList<LastFmEntry>> done);
    // chart.getTopTracks, Last.fm's default length of 50 (lane `lane`: the chart page and the
    // chart playlist ask independently).
    void chartTracks(const QString& lane, Done<QList<LastFmEntry>> done);
    // track.getInfo: the pictures of the track's album (lane "track").
    void trackAlbumImages(const QString& artist, const QString& title, Done<QList<LastFmImage>> done);
    // album.getInfo: the album's pictures (lane "cover").
    void albumImages(const QString& artist, const QString& album, Done<QList<LastFmImage>> done);
    // A picture's bytes (http and https only) in lane `lane`.
    void picture(const QString& lane, const QString& url, Done<QByteArray> done);

    // Abandons the lane's request; its callback does not run.
    void cancel(const QString& lane);
    bool busy(const QString& lane) const;

private:
    void get(const QString& lane, const QUrl& url, Done<QByteArray> done);

    LastFmConfig config_;
    QHash<QString, quint64> serials_;
    QHash<QString, QPointer<QNetworkReply>> replies_;
};

} // namespace korvex
