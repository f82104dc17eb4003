/*
 * Runs Last.fm API requests in named lanes, each holding at most one live request. get cancels
 * whatever runs in the lane, notes the lane's serial and starts fetchUrl. Its callback drops
 * itself when the serial has moved on, so a stale or cancelled answer never reaches its caller.
 * The method wrappers build the call's URL from config_ and wrap the caller's callback with
 * reading, which parses the body into the expected type.
 */
#include "online/lastfm/lastfm_client.h"

#include "online/http_fetch.h"
#include "online/log.h"

#include <QMetaObject>
#include <QNetworkReply>

namespace korvex {

namespace {

using Params = QList<QPair<QString, QString>>;

// The reply text a request gives, read by `read` into T.
template <class T>
LastFmClient::Done<QByteArray> reading(LastFmParse (*read)(const QByteArray&, T&),
                                       LastFmClient::Done<T> done) {
    // On a transfer error, done gets a default-constructed value. Otherwise it gets whatever read
    // filled in, even when read reports a parse error; that error is prefixed with "Last.fm: ".
    return [read, done = std::move(done)](const QByteArray& body, const QString& error) {
        T value{};
        if (!error.isEmpty()) {
            done(value, error);
            return;
        }
        const LastFmParse parse = read(body, value);
        done(value, parse.error.isEmpty() ? QString() : QStringLiteral("Last.fm: ") + parse.error);
    };
}

} // namespace

LastFmClient::LastFmClient(LastFmConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {}

LastFmClient::~LastFmClient() {
    // The keys are copied first because cancel takes entries out of replies_ while the loop runs.
    const QStringList lanes = replies_.keys();
    for (const QString& lane : lanes)
        cancel(lane);
}

void LastFmClient::artistInfo(const QString& artist, const QString& language,
                              Done<LastFmArtistInfo> done) {
    get(QStringLiteral("artist"),
        config_.methodUrl(QStringLiteral("artist.getinfo"),
                          Params{{QStringLiteral("artist"), artist}, {QStringLiteral("lang"), language}}),
        reading(&readArtistInfo, std::move(done)));
}

void LastFmClient::topAlbums(const QString& artist, const QString& language,
                             Done<QList<LastFmEntry>> done) {
    get(QStringLiteral("albums"),
        config_.methodUrl(QStringLiteral("artist.gettopalbums"),
                          Params{{QStringLiteral("limit"), QStringLiteral("20")},
                                 {QStringLiteral("artist"), artist},
                                 {QStringLiteral("lang"), language}}),
        reading(&readTopAlbums, std::move(done)));
}

void LastFmClient::chartArtists(Done<QList<LastFmEntry>> done) {
    get(QStringLiteral("chart-artists"),
        config_.methodUrl(QStringLiteral("chart.gettopartists"),
                          Params{{QStringLiteral("limit"), QStringLiteral("30")}}),
        reading(&readChartArtists, std::move(done)));
}

void LastFmClient::chartTracks(const QString& lane, Done<QList<LastFmEntry>> done) {
    get(lane, config_.methodUrl(QStringLiteral("chart.gettoptracks")),
        reading(&readChartTracks, std::move(done)));
}

void LastFmClient::trackAlbumImages(const QString& artist, const QString& title,
                                    Done<QList<LastFmImage>> done) {
    get(QStringLiteral("track"),
        config_.methodUrl(QStringLiteral("track.getInfo"),
                          Params{{QStringLiteral("artist"), artist}, {QStringLiteral("track"), title}}),
        reading(&readTrackAlbumImages, std::move(done)));
}

void LastFmClient::albumImages(const QString& artist, const QString& album,
                               Done<QList<LastFmImage>> done) {
    get(QStringLiteral("cover"),
        config_.methodUrl(QStringLiteral("album.getinfo"),
                          Params{{QStringLiteral("artist"), artist}, {QStringLiteral("album"), album}}),
        reading(&readAlbumImages, std::move(done)));
}

void LastFmClient::picture(const QString& lane, const QString& url, Done<QByteArray> done) {
    get(lane, QUrl(url), std::move(done));
}

void LastFmClient::cancel(const QString& lane) {
    // Example: the first get in a lane raises its serial to 1. A second get raises it to 2, so the
    // aborted first request sees 1 ≠ 2 in its callback and returns.
    ++serials_[lane];
    if (QPointer<QNetworkReply> old = replies_.take(lane))
        old->abort();
}

bool LastFmClient::busy(const QString& lane) const {
    return !replies_.value(lane).isNull();
}

void LastFmClient::get(const QString& lane, const QUrl& url, Done<QByteArray> done) {
    cancel(lane);
    const quint64 serial = serials_.value(lane);
    if (!config_.isSetUp()) {
        // Without an API key, the failure still arrives through the event loop, never inside get.
        // No reply is stored, so busy stays false.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done({}, QStringLiteral("Last.fm: no API key is set")); },
            Qt::QueuedConnection);
        return;
    }
    FetchOptions options;
    options.transferTimeoutMs = config_.transferTimeoutMs;
    options.maxBytes = kMaxReplyBytes;
    QNetworkReply* reply = fetchUrl(
        url, options, this,
        [this, lane, serial, done = std::move(done)](const HttpResult& r) {
            // A newer request of the lane, or a cancel, made this one stale.
            if (serials_.value(lane) != serial)
                return;
            // The entry is removed before done runs, so busy is false inside done. A new request
            // started from done in the same lane is therefore not erased afterwards.
            replies_.remove(lane);
            // Last.fm answers a failed call with an error status and an XML body that names the
            // failure; the status is reason enough here.
            done(r.ok ? r.body : QByteArray(), r.ok ? QString() : QStringLiteral("Last.fm: ") + r.error);
        });
    // A refused address returns a null reply, which is not stored. fetchUrl reports the refusal
    // through the callback.
    if (reply)
        replies_.insert(lane, reply);
}

} // namespace korvex
