/*
 * Fakes of the two scrobbling services run on FakeWebServer routes, alongside helpers that build
 * tracks and check results. FakeLastFm's single handler first checks each request's signature and
 * format, then handles the token and session handshake, then takes now-playing and scrobble calls
 * only with the current session key. FakeListenBrainz checks a token header and collects the
 * listens it is sent. The handlers read the public fields at request time, so a test can change
 * approved, sessionError, nextSessionKey or the failure queues between requests and afterwards
 * inspect what each fake recorded. Queued failure kinds are used one per request through
 * failure().
 */
#include "scrobble_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvex::test {

namespace {

// Turns a failure kind into a canned reply: "503" is an HTML error page, "cut" is a 200 whose
// 400-byte body is marked Cut, "silent" is a 200 marked Silent, and "401" is a JSON authorization
// error. Any other kind becomes a numbered JSON error: "16" gives {"error":16,"message":"Failure
// 16"} with status 503, "9" gets status 403, and a non-numeric kind gives error 0.
WebReply failure(const QString& kind) {
    if (kind == u"503")
        return WebReply{503, "<html>Service Unavailable</html>", "text/html"};
    if (kind == u"cut")
        return WebReply{200, QByteArray(400, 'x'), "application/json", WebReply::Kind::Cut};
    if (kind == u"silent")
        return WebReply{200, {}, "application/json", WebReply::Kind::Silent};
    if (kind == u"401")
        return WebReply{401, R"({"code":401,"error":"Invalid authorization token."})"};
    QJsonObject error;
    error.insert(QStringLiteral("error"), kind.toInt());
    error.insert(QStringLiteral("message"), QStringLiteral("Failure %1").arg(kind));
    // Last.fm answers its errors with a 4xx or 5xx status and the reason in the body.
    return WebReply{kind == u"9" ? 403 : 503, QJsonDocument(error).toJson()};
}

} // namespace

FakeLastFm::FakeLastFm() {
    // The API and web bases both point at the fake server, so every address the client builds
    // lands on these routes.
    config.apiBase = server.url(QStringLiteral("/2.0/"));
    config.apiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    config.apiSecret = QStringLiteral("s3cret");
    config.webBase = server.url(QStringLiteral("/"));
    config.transferTimeoutMs = 3000;
    // The order of the checks decides the answer: a bad signature is refused before the method is
    // read, and the session key is checked before a scrobble batch is parsed.
    server.route(QStringLiteral("/2.0/"), [this](const WebRequest& r) -> WebReply {
        // Every call of the player is signed; a wrong signature is Last.fm's error 13.
        QList<QPair<QString, QString>> signedParams;
        // The signature covers every parameter except api_sig and format, so those two are left
        // out before it is recomputed with the same config, key and secret the client was given.
        for (const auto& p : r.params)
            if (p.first != u"api_sig" && p.first != u"format")
                signedParams.append(p);
        if (r.param(QStringLiteral("api_sig")) != config.signature(signedParams) ||
            r.param(QStringLiteral("format")) != u"json")
            return WebReply{403, R"({"error":13,"message":"Invalid method signature supplied"})"};
        const QString method = r.param(QStringLiteral("method"));
        // The token is always tok-1, and getSession below accepts only that token.
        if (method == u"auth.getToken")
            return WebReply::json(R"({"token":"tok-1"})");
        if (method == u"auth.getSession") {
            // Counted before any check, so failed polls count too.
            ++sessionPolls;
            if (r.param(QStringLiteral("token")) != u"tok-1")
                return WebReply{403, R"({"error":4,"message":"Invalid authentication token supplied"})"};
            // Checked only once the token is right; a nonzero sessionError wins over approved.
            if (sessionError != 0)
                return failure(QString::number(sessionError));
            if (!approved)
                return WebReply{403, R"({"error":14,"message":"This token has not been authorized"})"};
            // The key handed out is nextSessionKey at poll time, and later calls must send it back
            // as sk.
            return WebReply::json(QStringLiteral(R"({"session":{"name":"alice","key":"%1","subscriber":0}})")
                                      .arg(nextSessionKey)
                                      .toUtf8());
        }
        // Only the two auth calls above may arrive with any HTTP method; every call that needs a
        // session must be a POST.
        if (r.method != "POST")
            return WebReply{405, R"({"error":3,"message":"Invalid Method"})"};
        // Compared with the current nextSessionKey, so changing it after sign-in makes every later
        // session call answer error 9.
        if (r.param(QStringLiteral("sk")) != nextSessionKey)
            return WebReply{403, R"({"error":9,"message":"Invalid session key - Please re-authenticate"})"};
        if (method == u"track.updateNowPlaying") {
            nowPlaying.append(r);
            return WebReply::json(R"({"nowplaying":{}})");
        }
        if (method != u"track.scrobble")
            return WebReply{400, R"({"error":3,"message":"Invalid Method"})"};
        QList<Listen> batch;
        // Reads artist[0], artist[1] and so on until the first index without an artist, so a gap
        // in the indices ends the batch early.
        for (int i = 0;; ++i) {
            const QString n = u'[' + QString::number(i) + u']';
            if (!r.has(QStringLiteral("artist") + n))
                break;
            batch.append({r.param(QStringLiteral("artist") + n), r.param(QStringLiteral("track") + n),
                          r.param(QStringLiteral("timestamp") + n).toLongLong()});
        }
        // Recorded before the size check, so rejected batches show up in batchSizes too.
        batchSizes.append(int(batch.size()));
        // The size check comes before the failure queue, so a malformed batch does not use up a
        // queued failure.
        if (batch.isEmpty() || batch.size() > 50)
            return WebReply{400, R"({"error":6,"message":"Invalid parameters"})"};
        if (!scrobbleFailures.isEmpty())
            return failure(scrobbleFailures.takeFirst());
        // Listens by ignoredArtist are left out of accepted but still appear in the reply, marked
        // as ignored.
        for (const Listen& l : batch)
            if (l.artist != ignoredArtist)
                accepted.append(l);
        return WebReply::json(scrobbleReply(batch, ignoredArtist).toUtf8());
    });
}

// Builds the JSON a successful track.scrobble gets: one entry per listen echoing artist, title and
// timestamp, with counts in @attr. For example, three listens with one by the ignored artist give
// accepted 2 and ignored 1, and that entry's ignoredMessage code is "1".
QString FakeLastFm::scrobbleReply(const QList<Listen>& batch, const QString& ignoredArtist) {
    QJsonArray list;
    int ignored = 0;
    for (const Listen& l : batch) {
        const bool ignore = l.artist == ignoredArtist;
        // The bool adds 0 or 1.
        ignored += ignore;
        QJsonObject s;
        s.insert(QStringLiteral("artist"), QJsonObject{{QStringLiteral("corrected"), QStringLiteral("0")},
                                                        {QStringLiteral("#text"), l.artist}});
        s.insert(QStringLiteral("track"), QJsonObject{{QStringLiteral("corrected"), QStringLiteral("0")},
                                                       {QStringLiteral("#text"), l.title}});
        s.insert(QStringLiteral("timestamp"), QString::number(l.startedAt));
        s.insert(QStringLiteral("ignoredMessage"),
                 QJsonObject{{QStringLiteral("code"), ignore ? QStringLiteral("1") : QStringLiteral("0")},
                             {QStringLiteral("#text"), ignore ? QStringLiteral("Artist was ignored") : QString()}});
        list.append(s);
    }
    QJsonObject scrobbles;
    // One scrobble comes as an object, several as an array.
    scrobbles.insert(QStringLiteral("scrobble"), list.size() == 1 ? QJsonValue(list[0]) : QJsonValue(list));
    scrobbles.insert(QStringLiteral("@attr"),
                     QJsonObject{{QStringLiteral("accepted"), int(batch.size()) - ignored},
                                 {QStringLiteral("ignored"), ignored}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("scrobbles"), scrobbles}}).toJson());
}

// The base is the server root, so the routes below are the /1/ paths themselves.
FakeListenBrainz::FakeListenBrainz() {
    config.apiBase = server.url(QStringLiteral("/"));
    config.transferTimeoutMs = 3000;
    // An unknown token still gets status 200; only the valid flag and the missing user name tell
    // the two answers apart.
    server.route(QStringLiteral("/1/validate-token"), [this](const WebRequest& r) -> WebReply {
        if (r.headers.value("authorization") == "Token " + validToken.toUtf8())
            return WebReply::json(R"({"code":200,"message":"Token valid.","valid":true,"user_name":"bob"})");
        return WebReply::json(R"({"code":200,"message":"Token invalid.","valid":false})");
    });
    server.route(QStringLiteral("/1/submit-listens"), [this](const WebRequest& r) -> WebReply {
        if (r.method != "POST")
            return WebReply{405, R"({"code":405,"error":"Method not allowed"})"};
        // Authorization is checked before the body is read.
        if (r.headers.value("authorization") != "Token " + validToken.toUtf8())
            return WebReply{401, R"({"code":401,"error":"Invalid authorization token."})"};
        // A body that is not a JSON object gives an empty object here, so its listen type and
        // payload are both empty, which ends in the 400 below.
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QByteArray type = body.value(QStringLiteral("listen_type")).toString().toUtf8();
        const QJsonArray payload = body.value(QStringLiteral("payload")).toArray();
        // A now-playing submission keeps only its first payload entry, is not added to
        // listenTypes, and skips the payload size check and the failure queue.
        if (type == "playing_now") {
            playingNow.append(payload.at(0).toObject());
            return WebReply::json(R"({"status":"ok"})");
        }
        // Recorded before validation, so rejected submissions appear here too.
        listenTypes.append(type);
        // A submission must hold 1 to 1000 listens.
        if (payload.isEmpty() || payload.size() > 1000)
            return WebReply{400, R"({"code":400,"error":"bad payload"})"};
        if (!submitFailures.isEmpty())
            return failure(submitFailures.takeFirst());
        for (const QJsonValue& v : payload) {
            const QJsonObject listen = v.toObject();
            const QJsonObject meta = listen.value(QStringLiteral("track_metadata")).toObject();
            accepted.append({meta.value(QStringLiteral("artist_name")).toString(),
                             meta.value(QStringLiteral("track_name")).toString(),
                             listen.value(QStringLiteral("listened_at")).toInteger()});
        }
        return WebReply::json(R"({"status":"ok"})");
    });
}

// Builds the n-th test track: n=3 gives "Song 3 & «more»", 183 seconds, started at 1'700'000'600.
// Start times are 200 s apart, which is longer than any duration for n below 20. The title carries
// an ampersand and non-ASCII guillemets, so any encoding slip changes the title that arrives.
ScrobbleTrack track(int n, const QString& artist) {
    ScrobbleTrack t;
    t.artist = artist;
    t.title = QStringLiteral("Song %1 & «more»").arg(n);
    t.album = QStringLiteral("Album");
    t.durationSeconds = 180 + n;
    t.startedAt = 1'700'000'000 + qint64(n) * 200;
    return t;
}

::testing::AssertionResult eachOnce(const QList<ScrobbleTrack>& sent, const QList<Listen>& accepted) {
    // Comparing sizes first means the per-track counts below also rule out extra listens, as long
    // as sent holds no duplicates.
    if (accepted.size() != sent.size())
        return ::testing::AssertionFailure()
               << accepted.size() << " listens accepted for " << sent.size() << " sent";
    for (const ScrobbleTrack& t : sent) {
        // A listen matches on artist, title and start time only; album and duration are not
        // compared.
        const Listen l{t.artist, t.title, t.startedAt};
        const auto n = accepted.count(l);
        if (n != 1)
            return ::testing::AssertionFailure()
                   << t.title.toStdString() << " accepted " << n << " times";
    }
    return ::testing::AssertionSuccess();
}

} // namespace korvex::test
