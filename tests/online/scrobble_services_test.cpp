// Scrobbling against local stand-ins of Last.fm and ListenBrainz: the sign-ins, now playing,
// batches of up to 50, and that a listen survives every failure and arrives exactly once.
#include "core/platform/secret_store.h"
#include "online/scrobble/lastfm_scrobbler.h"
#include "online/scrobble/listenbrainz_scrobbler.h"
#include "online/scrobble/scrobble_queue.h"
#include "online/scrobble/scrobbler.h"
#include "scrobble_test_support.h"
#include "vk_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

namespace korvex {
namespace {

using test::eachOnce;
using test::track;
using test::waitFor;

// One scrobbling setup over the stand-ins: a memory keyring, the queue files in a temporary
// folder, short pauses between tries.
struct Stand {
    test::FakeLastFm lastFm;
    test::FakeListenBrainz lb;
    // secrets and dir belong to Stand, not to the scrobbler. They outlast kill(), so the next
    // start() sees the same keyring and queue files, as a restarted player would.
    SecretStore secrets{SecretStore::Backend::MemoryOnly};
    QTemporaryDir dir;
    // Owns the Scrobbler, and through Qt parenting the two services that start() creates.
    // Resetting it is how kill() closes everything at once.
    std::unique_ptr<Scrobbler> scrobbler;
    // Point into objects the scrobbler owns, so they are usable only between start() and the next
    // kill().
    LastFmScrobbler* lastFmService = nullptr;
    ListenBrainzScrobbler* lbService = nullptr;
    // Collects every message from the scrobbler and both services, for tests that expect none or
    // exactly one.
    QStringList messages;

    QString queueFile(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A session or token kept from an earlier run; restore() takes it.
    void keepSessions() {
        // Each write reports through a callback, so the test waits for it before going on. The
        // stored value is the user name and the key separated by a newline.
        bool done = false;
        secrets.write(LastFmScrobbler::secretService(), LastFmScrobbler::secretKey(),
                      QStringLiteral("alice\nsk-1"), nullptr, [&](const SecretStore::Result&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        done = false;
        secrets.write(ListenBrainzScrobbler::secretService(), ListenBrainzScrobbler::secretKey(),
                      QStringLiteral("bob\nlb-token"), nullptr, [&](const SecretStore::Result&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
    }
    // What the player builds at start: the services, the queue runner over the queue files.
    void start(bool lastFmOn = true, bool lbOn = false) {
        // Builds a fresh Scrobbler on each call. Both services are always added, each with its own
        // queue file, and the two flags only switch each one on or off.
        scrobbler = std::make_unique<Scrobbler>();
        lastFmService = new LastFmScrobbler(lastFm.config, &secrets, scrobbler.get());
        lbService = new ListenBrainzScrobbler(lb.config, &secrets, scrobbler.get());
        lastFmService->setApprovalPolling(20, 5000);
        scrobbler->setRetryPause(40, 160);
        // These connections have no context object, so they end when their sender is deleted on
        // kill().
        QObject::connect(scrobbler.get(), &Scrobbler::message, [this](const QString& m) { messages.append(m); });
        QObject::connect(lastFmService, &ScrobbleService::message, [this](const QString& m) { messages.append(m); });
        QObject::connect(lbService, &ScrobbleService::message, [this](const QString& m) { messages.append(m); });
        scrobbler->addService(lastFmService, queueFile("lastfm.queue"));
        scrobbler->addService(lbService, queueFile("listenbrainz.queue"));
        scrobbler->setEnabled(lastFmService, lastFmOn);
        scrobbler->setEnabled(lbService, lbOn);
    }
    void restore() {
        lastFmService->restore();
        lbService->restore();
    }
    // Closes the player at once, whatever is in flight.
    void kill() { scrobbler.reset(); }
    // Loads the queue file fresh from disk, so the count is what was persisted at that moment. A
    // failed load also fails the test.
    int queued(const char* name) const {
        ScrobbleQueue q(queueFile(name));
        EXPECT_TRUE(q.load());
        return q.size();
    }
};

// tracks(3, 5) gives track(5), track(6) and track(7).
QList<ScrobbleTrack> tracks(int count, int from = 0) {
    QList<ScrobbleTrack> out;
    for (int i = from; i < from + count; ++i)
        out.append(track(i));
    return out;
}

TEST(LastFmSignIn, TokenApprovalSessionKeyring) {
    Stand s;
    s.start();
    QUrl opened;
    // The browser hook captures the approval page instead of opening it, so the test can read its
    // query.
    s.lastFmService->setBrowser([&](const QUrl& page) { opened = page; });
    QSignalSpy changed(s.lastFmService, &ScrobbleService::signInChanged);
    s.lastFmService->signIn();
    ASSERT_TRUE(waitFor([&] { return opened.isValid(); }));
    EXPECT_EQ(opened.path(), QStringLiteral("/api/auth/"));
    const QUrlQuery q(opened);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("api_key")), s.lastFm.config.apiKey);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("token")), QStringLiteral("tok-1"));
    EXPECT_EQ(s.lastFmService->state(), LastFmScrobbler::State::WaitingForApproval);

    // The player asks until the user approved on the site.
    ASSERT_TRUE(waitFor([&] { return s.lastFm.sessionPolls >= 3; }));
    EXPECT_FALSE(s.lastFmService->isSignedIn());
    s.lastFm.approved = true;
    ASSERT_TRUE(waitFor([&] { return s.lastFmService->isSignedIn(); }));
    EXPECT_EQ(s.lastFmService->userName(), QStringLiteral("alice"));
    // Exactly one signInChanged across the whole wait shows that polling without approval emits
    // nothing.
    EXPECT_EQ(changed.size(), 1);

    // The next start takes the session from the keyring without asking Last.fm.
    s.kill();
    // Cleared so that the emptiness check below covers only the second start.
    s.lastFm.server.clearRequests();
    s.start();
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.lastFmService->isSignedIn(); }));
    EXPECT_EQ(s.lastFmService->userName(), QStringLiteral("alice"));
    EXPECT_TRUE(s.lastFm.server.requests().isEmpty());

    // Signing out forgets it.
    s.lastFmService->signOut();
    s.kill();
    s.start();
    s.restore();
    // A fixed wait, because there is no signal to wait for when nothing is meant to happen.
    QTest::qWait(100);
    EXPECT_FALSE(s.lastFmService->isSignedIn());
}

TEST(LastFmSignIn, FailuresAreSaidAndLeaveTheUserSignedOut) {
    struct Case {
        const char* what;
        // Each case changes the Stand before start(), which passes lastFm.config to the service's
        // constructor.
        std::function<void(Stand&)> arrange;
    } cases[] = {
        {"the token expired", [](Stand& s) { s.lastFm.sessionError = LastFmScrobbler::kTokenExpired; }},
        {"no key or secret", [](Stand& s) { s.lastFm.config.apiSecret.clear(); }},
        {"the service is down", [](Stand& s) {
             // Port 1 on the loopback address is expected to have no listener, so the request
             // cannot connect.
             s.lastFm.config.apiBase = QUrl(QStringLiteral("http://127.0.0.1:1/2.0/"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stand s;
        c.arrange(s);
        s.start();
        s.lastFmService->setBrowser([](const QUrl&) {});
        QSignalSpy failed(s.lastFmService, &LastFmScrobbler::signInFailed);
        s.lastFmService->signIn();
        ASSERT_TRUE(waitFor([&] { return failed.size() == 1; }));
        // The first argument of signInFailed must carry a non-empty reason.
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
        EXPECT_EQ(s.lastFmService->state(), LastFmScrobbler::State::SignedOut);
    }
}

TEST(Scrobbling, NowPlayingGoesToEverySwitchedOnService) {
    Stand s;
    s.keepSessions();
    s.start(true, true);
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.lastFmService->isSignedIn() && s.lbService->isSignedIn(); }));
    s.scrobbler->nowPlaying(track(1));
    ASSERT_TRUE(waitFor([&] { return s.lastFm.nowPlaying.size() == 1 && s.lb.playingNow.size() == 1; }));
    const test::WebRequest& r = s.lastFm.nowPlaying[0];
    EXPECT_EQ(r.param(QStringLiteral("artist")), QStringLiteral("Artist"));
    EXPECT_EQ(r.param(QStringLiteral("track")), track(1).title);
    EXPECT_EQ(r.param(QStringLiteral("duration")), QStringLiteral("181"));
    EXPECT_EQ(r.param(QStringLiteral("album")), QStringLiteral("Album"));
    const QJsonObject meta = s.lb.playingNow[0].value(QStringLiteral("track_metadata")).toObject();
    EXPECT_EQ(meta.value(QStringLiteral("track_name")).toString(), track(1).title);
    // A now-playing listen sent to ListenBrainz has no listened_at timestamp, which sets it apart
    // from a submitted listen.
    EXPECT_FALSE(s.lb.playingNow[0].contains(QStringLiteral("listened_at")));

    // Switched off: nothing goes there.
    s.scrobbler->setEnabled(s.lbService, false);
    s.scrobbler->nowPlaying(track(2));
    ASSERT_TRUE(waitFor([&] { return s.lastFm.nowPlaying.size() == 2; }));
    // This wait gives a stray now-playing request to ListenBrainz time to arrive before the count
    // is checked.
    QTest::qWait(100);
    EXPECT_EQ(s.lb.playingNow.size(), 1);
}

// A backlog made offline (signed out here) goes in batches of 50, in order, each signed.
TEST(Scrobbling, BacklogGoesInBatchesOfFifty) {
    Stand s;
    s.keepSessions();
    s.start(true, true);
    // Scrobbled before restore(), while both services are still signed out, so all 120 listens
    // pile up in the queue files.
    const QList<ScrobbleTrack> sent = tracks(120);
    for (const ScrobbleTrack& t : sent)
        s.scrobbler->scrobble(t);
    EXPECT_EQ(s.queued("lastfm.queue"), 120);
    EXPECT_EQ(s.queued("listenbrainz.queue"), 120);
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0 &&
                                     s.scrobbler->pending(s.lbService) == 0; }));
    // 120 listens in batches of at most 50 go out as 50, 50 and then 20.
    EXPECT_EQ(s.lastFm.batchSizes, (QList<int>{50, 50, 20}));
    EXPECT_TRUE(eachOnce(sent, s.lastFm.accepted));
    EXPECT_EQ(s.lastFm.accepted.first().startedAt, sent.first().startedAt);
    EXPECT_EQ(s.lastFm.accepted.last().title, sent.last().title);
    // ListenBrainz receives the backlog as three submissions of type import, one for each batch.
    EXPECT_EQ(s.lb.listenTypes, (QList<QByteArray>{"import", "import", "import"}));
    EXPECT_TRUE(eachOnce(sent, s.lb.accepted));
    EXPECT_EQ(s.queued("lastfm.queue"), 0);
    EXPECT_EQ(s.queued("listenbrainz.queue"), 0);
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
}

// Offline, a broken answer, Last.fm's passing errors (11, 16, 29), a server that never
// answers: the batch stays in the queue file and is sent again until it is taken, once.
TEST(Scrobbling, ServerDownThenBackLosesNothingAndSendsNothingTwice) {
    // Each list is the run of failures the fakes give before they accept: 503 twice, a cut
    // connection, Last.fm's errors 16, 11 and 29, or a request that is never answered.
    const QStringList failures[] = {
        {QStringLiteral("503"), QStringLiteral("503")},
        {QStringLiteral("cut")},
        {QStringLiteral("16"), QStringLiteral("11"), QStringLiteral("29")},
        {QStringLiteral("silent")},
    };
    for (const QStringList& f : failures) {
        SCOPED_TRACE(f.join(u',').toStdString());
        Stand s;
        // A 1.5 s transfer timeout lets the never-answered case give up and retry within the 10 s
        // wait below.
        s.lastFm.config.transferTimeoutMs = 1500;
        s.lb.config.transferTimeoutMs = 1500;
        s.keepSessions();
        s.start(true, true);
        s.lastFm.scrobbleFailures = f;
        // The Last.fm error codes mean nothing to ListenBrainz, so in that case it gets a single
        // 503 instead.
        s.lb.submitFailures = f.contains(QStringLiteral("16")) ? QStringList{QStringLiteral("503")} : f;
        const QList<ScrobbleTrack> sent = tracks(60);
        for (const ScrobbleTrack& t : sent)
            s.scrobbler->scrobble(t);
        s.restore();
        ASSERT_TRUE(waitFor([&] { return s.lastFm.batchSizes.size() >= 1; }));
        // Read right after the first attempt, which every case fails, so none of the 60 listens
        // has been removed yet.
        EXPECT_EQ(s.queued("lastfm.queue"), 60) << "a refused batch stays in the file";
        ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0 &&
                                         s.scrobbler->pending(s.lbService) == 0; }, 10000));
        EXPECT_TRUE(eachOnce(sent, s.lastFm.accepted));
        EXPECT_TRUE(eachOnce(sent, s.lb.accepted));
        // With 60 listens the successful run needs two batches, 50 and 10, so the total is the
        // failures plus 2. For 16, 11 and 29 that is 5 requests.
        EXPECT_EQ(s.lastFm.batchSizes.size(), f.size() + 2);
        EXPECT_EQ(s.queued("lastfm.queue"), 0);
    }
}

// The player closes while a batch is in flight: the queue file still holds it, and the next
// run sends it.
TEST(Scrobbling, ClosedMidSendTheNextRunSendsTheBatch) {
    Stand s;
    s.keepSessions();
    s.start();
    // The only batch is never answered, so kill() comes while it is still in flight.
    s.lastFm.scrobbleFailures = {QStringLiteral("silent")};
    const QList<ScrobbleTrack> sent = tracks(30);
    for (const ScrobbleTrack& t : sent)
        s.scrobbler->scrobble(t);
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.lastFm.batchSizes.size() == 1; }));
    s.kill();
    // All 30 listens are still on disk and none was accepted, so the restart has to send them.
    EXPECT_EQ(s.queued("lastfm.queue"), 30);
    EXPECT_TRUE(s.lastFm.accepted.isEmpty());

    s.start();
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0; }));
    EXPECT_TRUE(eachOnce(sent, s.lastFm.accepted));
}

// The same with a real kill -9 of a process that sends the queue, three times over.
TEST(Scrobbling, KilledMidSendRepeatedlyNothingLostNothingTwice) {
    test::FakeLastFm lastFm;
    QTemporaryDir dir;
    const QString queueFile = dir.filePath(QStringLiteral("lastfm.queue"));
    // The queue is written straight to disk before any child runs, and the child reads it by path.
    ScrobbleQueue queue(queueFile);
    const QList<ScrobbleTrack> sent = tracks(70);
    for (const ScrobbleTrack& t : sent)
        ASSERT_TRUE(queue.append(t));

    const auto run = [&](bool answer) {
        // With answer false the fake never replies, so the child stays on its first batch until it
        // is killed. With true the child can drain the queue and exit with code 0.
        lastFm.scrobbleFailures = answer ? QStringList{} : QStringList{QStringLiteral("silent")};
        const int before = int(lastFm.batchSizes.size());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // KORVEX_SCROBBLE_SEND_CHILD is the child's executable path, fixed when the test is
        // compiled. The arguments are the queue file, the API base, the key and the secret.
        child.start(QStringLiteral(KORVEX_SCROBBLE_SEND_CHILD),
                    {queueFile, lastFm.config.apiBase.toString(), lastFm.config.apiKey, lastFm.config.apiSecret});
        EXPECT_TRUE(child.waitForStarted(5000));
        if (answer) {
            EXPECT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; }, 20000));
            EXPECT_EQ(child.exitCode(), 0);
            return;
        }
        // Waiting for a new batch request shows the child is mid-send before it is killed.
        EXPECT_TRUE(waitFor([&] { return lastFm.batchSizes.size() > before; }, 20000));
        child.kill();
        EXPECT_TRUE(child.waitForFinished(5000));
        // CrashExit confirms a hard kill, so the child had no chance to change its queue file on
        // the way out.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    };
    for (int i = 0; i < 3; ++i) {
        run(false);
        ScrobbleQueue after(queueFile);
        ASSERT_TRUE(after.load());
        // After each kill the file holds exactly the 70 original entries, in their order.
        EXPECT_EQ(after.entries(), sent) << "kill " << i;
    }
    EXPECT_TRUE(lastFm.accepted.isEmpty());
    run(true);
    EXPECT_TRUE(eachOnce(sent, lastFm.accepted));
    ScrobbleQueue after(queueFile);
    ASSERT_TRUE(after.load());
    EXPECT_TRUE(after.isEmpty());
}

// Scrobbles the service answers as ignored were taken: logged, not sent again.
TEST(Scrobbling, IgnoredScrobblesAreNotRetried) {
    Stand s;
    s.keepSessions();
    s.start();
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.lastFmService->isSignedIn(); }));
    s.lastFm.ignoredArtist = QStringLiteral("Spam Artist");
    // The artist of this track matches ignoredArtist, so the fake answers it as ignored, yet
    // pending must still reach 0.
    s.scrobbler->scrobble(track(1, QStringLiteral("Spam Artist")));
    ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0; }));
    s.scrobbler->scrobble(track(2));
    ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0; }));
    QTest::qWait(300);  // several retry pauses
    // One batch per scrobble and no resend within 300 ms. The ignored listen counted as taken,
    // although only track(2) appears among the accepted ones.
    EXPECT_EQ(s.lastFm.batchSizes, (QList<int>{1, 1}));
    EXPECT_TRUE(eachOnce({track(2)}, s.lastFm.accepted));
    EXPECT_EQ(s.queued("lastfm.queue"), 0);
}

// Last.fm's error 9 and ListenBrainz's 401: the user is signed out and told; the listens wait
// for the next sign-in.
TEST(Scrobbling, RefusedSessionSignsOutAndKeepsTheQueue) {
    Stand s;
    s.keepSessions();
    s.start(true, true);
    s.restore();
    ASSERT_TRUE(waitFor([&] { return s.lastFmService->isSignedIn() && s.lbService->isSignedIn(); }));
    // From here both fakes expect new credentials, so the stored sk-1 and lb-token are refused on
    // the next send.
    s.lastFm.nextSessionKey = QStringLiteral("sk-2");  // the old key was revoked
    s.lb.validToken = QStringLiteral("lb-token-2");
    const QList<ScrobbleTrack> sent = tracks(3);
    for (const ScrobbleTrack& t : sent)
        s.scrobbler->scrobble(t);
    ASSERT_TRUE(waitFor([&] { return !s.lastFmService->isSignedIn() && !s.lbService->isSignedIn(); }));
    // Exactly one message per service means the refusal is reported once, not again on each retry.
    EXPECT_TRUE(s.messages.filter(QStringLiteral("Last.fm signed the player out")).size() == 1)
        << s.messages.join(u'\n').toStdString();
    EXPECT_TRUE(s.messages.filter(QStringLiteral("ListenBrainz refused the token")).size() == 1);
    QTest::qWait(200);
    // The number of attempts so far. The restart below must add none while the service is signed
    // out.
    const int tries = int(s.lastFm.batchSizes.size());
    EXPECT_EQ(s.queued("lastfm.queue"), 3);
    EXPECT_EQ(s.queued("listenbrainz.queue"), 3);

    // The keyring forgot the refused session; a new sign-in sends what waited.
    s.kill();
    s.start(true, true);
    s.restore();
    QTest::qWait(100);
    EXPECT_FALSE(s.lastFmService->isSignedIn());
    EXPECT_EQ(s.lastFm.batchSizes.size(), tries);
    s.lastFmService->setBrowser([&](const QUrl&) { s.lastFm.approved = true; });
    s.lastFmService->signIn();
    QSignalSpy lbFailed(s.lbService, &ListenBrainzScrobbler::signInFailed);
    // A wrong token must fail sign-in. The right token, padded with spaces, must then succeed.
    s.lbService->signIn(QStringLiteral("wrong"));
    ASSERT_TRUE(waitFor([&] { return lbFailed.size() == 1; }));
    s.lbService->signIn(QStringLiteral(" lb-token-2 "));
    ASSERT_TRUE(waitFor([&] { return s.scrobbler->pending(s.lastFmService) == 0 &&
                                     s.scrobbler->pending(s.lbService) == 0; }));
    EXPECT_TRUE(eachOnce(sent, s.lastFm.accepted));
    EXPECT_TRUE(eachOnce(sent, s.lb.accepted));
    EXPECT_EQ(s.lbService->userName(), QStringLiteral("bob"));
}

// A queue file the program cannot read is kept aside, never overwritten by new listens.
TEST(ScrobbleQueueFile, UnreadableFileIsKeptAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lastfm.queue"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A truncated JSON document, so load() fails.
    f.write("{\"scrobbles\": [ {\"artist\": \"A\", \"tit");
    f.close();
    ScrobbleQueue q(path);
    EXPECT_FALSE(q.load());
    // Appending to a queue that could not be loaded first moves the old file aside to .unreadable,
    // then writes a new queue holding only track(1).
    ASSERT_TRUE(q.append(track(1)));
    QFile aside(path + QStringLiteral(".unreadable"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aside.readAll().startsWith("{\"scrobbles\": [ {\"artist\": \"A\""));
    ScrobbleQueue again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.entries(), QList<ScrobbleTrack>{track(1)});
}

} // namespace
} // namespace korvex
