// Stand-ins for the scrobbling services: a fake Last.fm (2.0 API: token, session, now playing,
// scrobble batches, checked signatures) and a fake ListenBrainz (validate-token,
// submit-listens) on 127.0.0.1, each recording every listen it accepted.
#pragma once
#include "fake_web_server.h"
#include "online/lastfm/lastfm_config.h"
#include "online/scrobble/scrobble_track.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace korvex::test {

struct Listen {
    QString artist, title;
    qint64 startedAt = 0;
    bool operator==(const Listen&) const = default;
};

class FakeLastFm {
public:
    FakeLastFm();
    FakeWebServer server;
    LastFmConfig config;

    bool approved = false;          // the user approved the token on the site
    int sessionPolls = 0;
    int sessionError = 0;           // auth.getSession answers this error (0: as `approved` says)
    // How track.scrobble answers: empty: accepts. "503", "cut", "silent", or a Last.fm error
    // code ("9", "16", …). One entry is used per request, then the next.
    QStringList scrobbleFailures;
    QString ignoredArtist;          // scrobbles of this artist are answered as ignored (code 1)
    QList<Listen> accepted;         // every scrobble of every accepted batch, in order
    QList<int> batchSizes;          // of every track.scrobble request received
    QList<WebRequest> nowPlaying;
    QString nextSessionKey = QStringLiteral("sk-1");

    static QString scrobbleReply(const QList<Listen>& batch, const QString& ignoredArtist);
};

class FakeListenBrainz {
public:
    FakeListenBrainz();
    FakeWebServer server;
    ListenBrainzConfig config;
    QString validToken = QStringLiteral("lb-token");
    QStringList submitFailures;  // "503", "401", "cut"
    QList<Listen> accepted;
    QList<QByteArray> listenTypes;  // of every submission received
    QList<QJsonObject> playingNow;
};

ScrobbleTrack track(int n, const QString& artist = QStringLiteral("Artist"));
// Whether every listen of `sent` is in `accepted` exactly once, and nothing else is.
::testing::AssertionResult eachOnce(const QList<ScrobbleTrack>& sent, const QList<Listen>& accepted);

} // namespace korvex::test
