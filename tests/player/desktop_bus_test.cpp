// The player on the desktop's session bus: screen-saver inhibition, the MPRIS service driving
// the real main window, and the taskbar progress signal. The tests run on a private bus
// started before the application (so QDBusConnection::sessionBus() is that bus), with a fake
// screen-saver service of their own.
#include "player_fixture.h"

#include "core/platform/handoff_record.h"
#include "core/platform/taskbar_progress.h"
#include "engine/shaped_stream_player.h"
#include "player/screen_saver.h"
#include "player/volume_popup.h"
#include "playlists/now_playing.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <vector>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

using namespace korvex;
using korvex::test::PlayerWindow;

namespace {

// A session bus of our own, up before main() so that the application's session bus is it.
struct PrivateBus {
    QString address;
    QString failure;
    long pid = 0;

    // Runs dbus-daemon, which prints its address on the first line and its pid on the second; on
    // success the address is exported as DBUS_SESSION_BUS_ADDRESS so the application's later
    // session-bus connection reaches this bus. On any failure, failure holds the reason and
    // nothing is exported.
    PrivateBus() {
        FILE* out = popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) {
            failure = QStringLiteral("dbus-daemon could not be started");
            return;
        }
        // One zeroed buffer serves both reads; fgets stops at the newline, so each call reads one
        // of the two lines.
        char line[512] = {};
        if (std::fgets(line, sizeof line, out))
            address = QString::fromLocal8Bit(line).trimmed();
        if (std::fgets(line, sizeof line, out))
            pid = std::strtol(line, nullptr, 10);
        pclose(out);
        if (address.isEmpty() || pid <= 0) {
            failure = QStringLiteral("dbus-daemon gave no bus address (is it installed?)");
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    }
    // Only a parsed pid is signalled; SIGTERM ends the forked daemon when the process exits.
    ~PrivateBus() {
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
};

// A function-local static, built on first use during static initialisation and torn down at exit,
// so one daemon serves every test in the process.
PrivateBus& privateBus() {
    static PrivateBus bus;
    return bus;
}
// Started during static initialisation, before the test main creates the application.
const bool kBusStarted = !privateBus().address.isEmpty();

// Skips when the daemon did not start or the application's session bus is not connected, printing
// the reason; do/while(false) makes the macro one statement.
#define REQUIRE_BUS()                                                                    \
    do {                                                                                 \
        if (!kBusStarted || !QDBusConnection::sessionBus().isConnected())                \
            GTEST_SKIP() << "no private session bus: " << privateBus().failure.toStdString(); \
    } while (false)

// Runs the event loop until `done` holds or `ms` have passed.
template <typename F>
bool waitFor(F done, int ms) {
    return QTest::qWaitFor(done, ms);
}

// A second connection to the private bus: the desktop side (clients, fake services).
QDBusConnection peer(const char* name) {
    // Each distinct name opens a separate connection to the private bus, so the desktop side is
    // not the application's own connection; connectToBus returns the existing connection when a
    // name is reused.
    return QDBusConnection::connectToBus(privateBus().address, QString::fromLatin1(name));
}

// Records the signals it is connected to.
class SignalLog : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> messages;
public Q_SLOTS:
    // Keeps each message whole, so tests can read the arguments and the order of the signals.
    void record(const QDBusMessage& m) { messages.append(m); }
};

// A stand-in for the desktop's screen saver that hands out cookies and keeps the calls.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    struct Inhibition {
        QString application, reason;
        uint cookie;
    };
    QList<Inhibition> inhibits;
    QList<uint> uninhibits;
public Q_SLOTS:
    // Records each call and returns cookies counting up from 7001, so every inhibition can be
    // matched to the UnInhibit that returns its cookie.
    uint Inhibit(const QString& application, const QString& reason) {
        inhibits.append({application, reason, nextCookie_});
        return nextCookie_++;
    }
    // Records the cookie only; nothing is checked against earlier inhibitions, which the tests do
    // themselves.
    void UnInhibit(uint cookie) { uninhibits.append(cookie); }

private:
    uint nextCookie_ = 7001;
};

// Registers the fake under its well-known name on its own connection; gone with the object.
class ScreenSaverService {
public:
    // registered is true only if the object is exported with all its slots and the well-known name
    // is taken; the && skips claiming the name when the export fails.
    ScreenSaverService() : bus_(peer("fake-screensaver")) {
        registered = bus_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &fake,
                                         QDBusConnection::ExportAllSlots) &&
                     bus_.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    // The name is released and the object removed so the next test's service can register them
    // again on this bus.
    ~ScreenSaverService() {
        bus_.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    FakeScreenSaver fake;
    bool registered = false;

private:
    QDBusConnection bus_;
};

// The well-known name, object path and interfaces the tests call on the player's MPRIS service.
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.korvex");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerIface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// A call from the desktop side; the reply is awaited with the event loop running, because the
// service answers on this same thread.
QDBusMessage callPlayer(QDBusConnection& bus, const QString& iface, const QString& method, const QVariantList& args = {}) {
    // The call is asynchronous with a 5 s timeout, and the wait runs one second longer; if it
    // still has not finished, a test.Timeout error message is returned, so callers comparing the
    // type see no reply.
    QDBusMessage m = QDBusMessage::createMethodCall(kMpris, kMprisPath, iface, method);
    m.setArguments(args);
    QDBusPendingCall pending = bus.asyncCall(m, 5000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
        return QDBusMessage::createError(QStringLiteral("test.Timeout"), QStringLiteral("no reply"));
    return pending.reply();
}

// Reads one Player property through Properties.Get and unwraps the QDBusVariant; an error reply or
// an empty argument list gives an invalid QVariant.
QVariant property(QDBusConnection& bus, const char* name) {
    const QDBusMessage r = callPlayer(bus, kProps, QStringLiteral("Get"), {kPlayerIface, QString::fromLatin1(name)});
    return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()
               ? r.arguments().first().value<QDBusVariant>().variant()
               : QVariant();
}

// The changed-properties map of a PropertiesChanged message (its second argument).
QVariantMap changedProperties(const QDBusMessage& m) {
    // PropertiesChanged carries the interface name, the changed map and the invalidated names;
    // fewer than two arguments give an empty map.
    return m.arguments().size() >= 2 ? qdbus_cast<QVariantMap>(m.arguments().at(1)) : QVariantMap();
}

// A LauncherEntry Update carries the application address first and the property map second.
QVariantMap launcherProperties(const QDBusMessage& m) {
    return m.arguments().size() >= 2 ? qdbus_cast<QVariantMap>(m.arguments().at(1)) : QVariantMap();
}

} // namespace

TEST(DesktopBus, PlayingInhibitsTheScreenSaverOnceAndPauseAndStopGiveTheCookieBack) {
    REQUIRE_BUS();
    ScreenSaverService service;
    ASSERT_TRUE(service.registered);
    FakeScreenSaver& ss = service.fake;

    PlayerWindow w(QStringLiteral("null"));
    w.addToQueue({w.tone("a.wav", 440, 6.0)});
    w.click("SpeedButton8");
    // Playing asks once, as application Korvex with itext(418) as the reason; pausing returns that
    // cookie, playing again asks a second time, and stopping returns the second cookie.
    ASSERT_TRUE(waitFor([&] { return ss.inhibits.size() == 1; }, 10000)) << "ss.inhibits.size() never became 1";
    EXPECT_EQ(ss.inhibits[0].application, QStringLiteral("Korvex"));
    EXPECT_EQ(ss.inhibits[0].reason, itext(418));
    // Many status ticks while playing ask nothing more.
    QTest::qWait(400);  // a sleep: no further call may come, so there is nothing to wait for
    EXPECT_EQ(ss.inhibits.size(), 1);
    EXPECT_TRUE(ss.uninhibits.isEmpty());

    w.click("SpeedButton9");
    ASSERT_TRUE(waitFor([&] { return ss.uninhibits.size() == 1; }, 10000)) << "ss.uninhibits.size() never became 1";
    EXPECT_EQ(ss.uninhibits[0], ss.inhibits[0].cookie);

    w.click("SpeedButton8");
    ASSERT_TRUE(waitFor([&] { return ss.inhibits.size() == 2; }, 10000)) << "ss.inhibits.size() never became 2";
    w.click("SpeedButton11");
    ASSERT_TRUE(waitFor([&] { return ss.uninhibits.size() == 2; }, 10000)) << "ss.uninhibits.size() never became 2";
    EXPECT_EQ(ss.uninhibits[1], ss.inhibits[1].cookie);
    QTest::qWait(300);  // a sleep: no third inhibit may come, so there is nothing to wait for
    EXPECT_EQ(ss.inhibits.size(), 2);
}

TEST(DesktopBus, AStopBeforeTheServiceAnswersStillEndsUninhibited) {
    REQUIRE_BUS();
    ScreenSaverService service;
    ASSERT_TRUE(service.registered);
    ScreenSaverInhibitor inhibitor;
    // The release comes before the Inhibit reply: the inhibitor must still return the cookie once
    // it arrives, ending with one inhibit, one uninhibit of the same cookie, and inhibited()
    // false.
    inhibitor.setInhibited(true);
    inhibitor.setInhibited(false); // the Inhibit reply has not arrived yet
    ASSERT_TRUE(waitFor([&] { return service.fake.uninhibits.size() == 1; }, 10000)) << "service.fake.uninhibits.size() never became 1";
    ASSERT_EQ(service.fake.inhibits.size(), 1);
    EXPECT_EQ(service.fake.uninhibits[0], service.fake.inhibits[0].cookie);
    EXPECT_FALSE(inhibitor.inhibited());
}

TEST(DesktopBus, WithoutAScreenSaverServicePlayingGoesOn) {
    REQUIRE_BUS();
    ScreenSaverInhibitor inhibitor;
    // With no service on the bus no cookie is ever granted, so inhibited() stays false while
    // playback goes on.
    inhibitor.setInhibited(true);
    QTest::qWait(200);  // a sleep: the missing service never grants a cookie, nothing to wait for
    EXPECT_FALSE(inhibitor.inhibited());
    inhibitor.setInhibited(false);
}

TEST(DesktopBus, MprisCommandsDriveThePlayerAndItsPropertiesFollow) {
    REQUIRE_BUS();
    PlayerWindow w(QStringLiteral("null"));
    const QString a = w.tone("first.wav", 440, 8.0);
    const QString b = w.tone("second.wav", 660, 8.0);
    w.addToQueue({a, b});
    QDBusConnection desk = peer("mpris-client");
    ASSERT_TRUE(desk.isConnected());
    SignalLog changes, seeks;
    ASSERT_TRUE(desk.connect(kMpris, kMprisPath, kProps, QStringLiteral("PropertiesChanged"), &changes,
                             SLOT(record(QDBusMessage))));
    ASSERT_TRUE(desk.connect(kMpris, kMprisPath, kPlayerIface, QStringLiteral("Seeked"), &seeks,
                             SLOT(record(QDBusMessage))));

    // Before anything plays the status is Stopped and CanSeek false.
    EXPECT_EQ(property(desk, "PlaybackStatus").toString(), QStringLiteral("Stopped"));
    EXPECT_FALSE(property(desk, "CanSeek").toBool());

    // PlayPause starts the queue; the desktop hears the new state and the item's metadata.
    EXPECT_EQ(callPlayer(desk, kPlayerIface, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    // The state is checked right after the reply, so PlayPause has already taken effect when the
    // call returns.
    EXPECT_EQ(w.state().PlayState, QStringLiteral("play"));
    EXPECT_EQ(w.state().CurrentItem, a);
    ASSERT_TRUE(waitFor([&] {
        return !changes.messages.isEmpty() &&
               changedProperties(changes.messages.last()).value(QStringLiteral("PlaybackStatus")).toString() == u"Playing";
    }, 10000)) << "no PropertiesChanged with Playing";
    const QVariantMap playing = changedProperties(changes.messages.last());
    const QVariantMap meta = qdbus_cast<QVariantMap>(playing.value(QStringLiteral("Metadata")));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("first.wav"));
    // MPRIS lengths are in microseconds: the 8-second tone reports 8,000,000.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 8'000'000);
    EXPECT_TRUE(playing.value(QStringLiteral("CanSeek")).toBool());

    // Read back through Get: status, metadata with title, artist and length.
    EXPECT_EQ(property(desk, "PlaybackStatus").toString(), QStringLiteral("Playing"));
    const QVariantMap got = qdbus_cast<QVariantMap>(property(desk, "Metadata"));
    EXPECT_EQ(got.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("first.wav"));
    EXPECT_TRUE(got.contains(QStringLiteral("xesam:artist")));
    EXPECT_EQ(got.value(QStringLiteral("mpris:length")).toLongLong(), 8'000'000);

    changes.messages.clear();
    // Next is checked once from the reply and once from the signals: a single PropertiesChanged
    // with the second item's metadata.
    callPlayer(desk, kPlayerIface, QStringLiteral("Next"));
    EXPECT_EQ(w.state().CurrentItem, b);
    // The new item's metadata goes out once, not once per display it touched.
    ASSERT_TRUE(waitFor([&] { return !changes.messages.isEmpty(); }, 10000)) << "no metadata for the next item";
    QTest::qWait(100);  // a sleep: no second announcement may follow, nothing to wait for
    EXPECT_EQ(changes.messages.size(), 1);
    EXPECT_EQ(qdbus_cast<QVariantMap>(changedProperties(changes.messages.last()).value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title")).toString(),
              QStringLiteral("second.wav"));
    callPlayer(desk, kPlayerIface, QStringLiteral("Next")); // at the last entry: nothing
    EXPECT_EQ(w.state().CurrentItem, b);

    // SetPosition for the current track id lands there; for another id it is ignored.
    callPlayer(desk, kPlayerIface, QStringLiteral("SetPosition"),
               {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/korvex/track/current"))), qlonglong(5'000'000)});
    EXPECT_NEAR(w.player->streamPlayer->positionSeconds(), 5.0, 0.3);
    ASSERT_TRUE(waitFor([&] { return !seeks.messages.isEmpty(); }, 10000)) << "no seeks signal";
    EXPECT_NEAR(seeks.messages.last().arguments().value(0).toLongLong() / 1e6, 5.0, 0.3);
    callPlayer(desk, kPlayerIface, QStringLiteral("SetPosition"),
               {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/some/other/track"))), qlonglong(1'000'000)});
    EXPECT_NEAR(w.player->streamPlayer->positionSeconds(), 5.0, 0.3);
    // A relative seek back, and one past the start that stops at zero.
    callPlayer(desk, kPlayerIface, QStringLiteral("Seek"), {qlonglong(-3'000'000)});
    EXPECT_NEAR(w.player->streamPlayer->positionSeconds(), 2.0, 0.4);
    callPlayer(desk, kPlayerIface, QStringLiteral("Seek"), {qlonglong(-60'000'000)});
    EXPECT_LT(w.player->streamPlayer->positionSeconds(), 0.4);

    // Volume: the pop-up's slider in tenths, both ways.
    changes.messages.clear();
    // The pop-up's slider counts tenths: 0.5 becomes slider 5 and stream volume 50, and slider 3
    // reads back as 0.3.
    const QDBusMessage set = callPlayer(desk, kProps, QStringLiteral("Set"),
                                        {kPlayerIface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.5))});
    EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    EXPECT_EQ(w.player->volumePopup->volumeSlider->value(), 5);
    EXPECT_EQ(w.player->streamPlayer->volume(), 50);
    ASSERT_TRUE(waitFor([&] { return !changes.messages.isEmpty(); }, 10000)) << "no changes signal";
    EXPECT_DOUBLE_EQ(changedProperties(changes.messages.last()).value(QStringLiteral("Volume")).toDouble(), 0.5);
    w.player->volumePopup->volumeSlider->setValue(3);
    EXPECT_DOUBLE_EQ(property(desk, "Volume").toDouble(), 0.3);

    // Previous from the second item goes back to the first; then PlayPause pauses, Play and Pause
    // set their states, and Stop ends in the Stopped status.
    callPlayer(desk, kPlayerIface, QStringLiteral("Previous"));
    EXPECT_EQ(w.state().CurrentItem, a);
    callPlayer(desk, kPlayerIface, QStringLiteral("PlayPause"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("pause"));
    callPlayer(desk, kPlayerIface, QStringLiteral("Play"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("play"));
    callPlayer(desk, kPlayerIface, QStringLiteral("Pause"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("pause"));
    callPlayer(desk, kPlayerIface, QStringLiteral("Stop"));
    EXPECT_EQ(w.state().PlayState, QStringLiteral("stop"));
    EXPECT_EQ(property(desk, "PlaybackStatus").toString(), QStringLiteral("Stopped"));
}

TEST(DesktopBus, TaskbarProgressFollowsThePlayingItemAndClearsOnStop) {
    REQUIRE_BUS();
    QDBusConnection desk = peer("dock");
    SignalLog updates;
    ASSERT_TRUE(desk.connect(QString(), TaskbarProgress::objectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                             QStringLiteral("Update"), &updates, SLOT(record(QDBusMessage))));

    PlayerWindow w(QStringLiteral("null"));
    w.addToQueue({w.tone("a.wav", 440, 4.0)});
    w.click("SpeedButton8");
    // Waits for an update that shows the bar past 0.2, about 0.8 s into the 4-second tone, then
    // checks the last update against the player's own position divided by 4.
    const auto visibleWithProgress = [&] {
        for (const QDBusMessage& m : updates.messages) {
            const QVariantMap p = launcherProperties(m);
            if (p.value(QStringLiteral("progress-visible")).toBool() && p.value(QStringLiteral("progress")).toDouble() > 0.2)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor(visibleWithProgress, 4000)) << "no visible progress update";
    const QDBusMessage shown = updates.messages.last();
    EXPECT_EQ(shown.arguments().value(0).toString(), QStringLiteral("application://korvex.desktop"));
    const double fraction = launcherProperties(shown).value(QStringLiteral("progress")).toDouble();
    EXPECT_GT(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
    EXPECT_NEAR(fraction, w.player->streamPlayer->positionSeconds() / 4.0, 0.3);

    updates.messages.clear();
    // Stop sends one more update that hides the bar and resets progress to 0.
    w.click("SpeedButton11");
    ASSERT_TRUE(waitFor([&] { return !updates.messages.isEmpty(); }, 10000)) << "no updates signal";
    const QVariantMap cleared = launcherProperties(updates.messages.last());
    EXPECT_FALSE(cleared.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_EQ(cleared.value(QStringLiteral("progress")).toDouble(), 0.0);
}

TEST(DesktopBus, TaskbarProgressSendsOnlyVisibleStepsAndKeepsItsRange) {
    REQUIRE_BUS();
    QDBusConnection desk = peer("dock-unit");
    SignalLog updates;
    ASSERT_TRUE(desk.connect(QString(), TaskbarProgress::objectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                             QStringLiteral("Update"), &updates, SLOT(record(QDBusMessage))));
    TaskbarProgress bar(QStringLiteral("other.desktop"));
    struct Step {
        double in;
        bool sends;
        double shown;
    };
    // Each step gives the input, whether an update goes out and the value kept: 0.5002 is too
    // close to 0.5 to send, 7.0 and -1.0 are clamped to 1.0 and 0.0, and NaN sends nothing and
    // keeps 0.0.
    const Step steps[] = {
        {0.5, true, 0.5},        {0.5002, false, 0.5}, // below a visible step
        {0.75, true, 0.75},      {7.0, true, 1.0},     // clamped
        {-1.0, true, 0.0},       {std::nan(""), false, 0.0},
    };
    int expected = 0;
    for (const Step& s : steps) {
        bar.setProgress(s.in);
        expected += s.sends ? 1 : 0;
        EXPECT_DOUBLE_EQ(bar.progress(), s.shown) << s.in;
    }
    // Only the first clear sends, so four steps plus one clear give five updates; update 2 is the
    // one clamped from 7.0.
    bar.clear();
    bar.clear(); // already hidden: nothing more
    expected += 1;
    ASSERT_TRUE(waitFor([&] { return updates.messages.size() == expected; }, 10000)) << "updates.messages.size() never became expected";
    QTest::qWait(100);  // a sleep: no extra update may follow, nothing to wait for
    ASSERT_EQ(updates.messages.size(), expected);
    EXPECT_EQ(updates.messages.first().arguments().value(0).toString(), QStringLiteral("application://other.desktop"));
    EXPECT_DOUBLE_EQ(launcherProperties(updates.messages.at(2)).value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_FALSE(launcherProperties(updates.messages.last()).value(QStringLiteral("progress-visible")).toBool());
}

#include "desktop_bus_test.moc"

namespace {

// What a view sees of each announced change that concerns the item and its state.
QStringList snapshotLog(PlayerCore& core, std::function<void()> issue) {
    // Logs state|file name|title|status for each change that touches state, item or title; the
    // connection is dropped before returning because the lambda holds the local log by reference.
    QStringList log;
    const auto c = QObject::connect(&core, &PlayerCore::changed, [&](const PlayerSnapshot& s, PlayerCore::Changes what) {
        if (what & (PlayerCore::Change::State | PlayerCore::Change::Item | PlayerCore::Change::Title))
            log << s.playStateText() + u'|' + QFileInfo(s.currentItem).fileName() + u'|' + s.title + u'|' + s.status;
    });
    issue();
    QObject::disconnect(c);
    return log;
}

} // namespace

// One command, whatever issued it (a button, the desktop's MPRIS client, a hand-off code of a
// second start or a jump-list task), takes one path: the same snapshots follow.
TEST(DesktopBus, EveryIssuerOfACommandGivesTheSameSnapshotSequence) {
    // For each command every issuer gets a fresh window with the same two-tone queue and start
    // state, and the first issuer's log becomes the one all others must match.
    REQUIRE_BUS();
    QDBusConnection desk = peer("issuers");
    ASSERT_TRUE(desk.isConnected());
    using Issue = std::function<void(PlayerWindow&)>;
    const auto button = [](const char* name) -> Issue { return [name](PlayerWindow& w) { w.click(name); }; };
    const auto mpris = [&desk](const char* method) -> Issue {
        return [&desk, method](PlayerWindow&) { callPlayer(desk, kPlayerIface, QString::fromLatin1(method)); };
    };
    const auto handoff = [](const char* code) -> Issue {
        return [code](PlayerWindow& w) {
            w.window->receiveHandoff({HandoffRecord::Kind::Text, QString::fromLatin1(code), false});
        };
    };
    enum class Start { NothingOpened, PlayingFirst, PlayingSecond, Paused };
    struct Row {
        const char* command;
        Start start;
        std::vector<std::pair<const char*, Issue>> issuers;
    };
    const Row rows[] = {
        {"play", Start::NothingOpened,
         {{"SpeedButton8", button("SpeedButton8")}, {"Play", mpris("Play")}, {"PlayPause", mpris("PlayPause")},
          {"code 1", handoff("1")}}},
        {"pause", Start::PlayingFirst,
         {{"SpeedButton9", button("SpeedButton9")}, {"SpeedButtonpause", button("SpeedButtonpause")},
          {"Pause", mpris("Pause")}, {"PlayPause", mpris("PlayPause")}, {"code 1", handoff("1")}}},
        {"resume", Start::Paused,
         {{"SpeedButton8", button("SpeedButton8")}, {"SpeedButtonplay", button("SpeedButtonplay")},
          {"Play", mpris("Play")}, {"PlayPause", mpris("PlayPause")}, {"code 1", handoff("1")}}},
        {"stop", Start::PlayingFirst, {{"SpeedButton11", button("SpeedButton11")}, {"Stop", mpris("Stop")}}},
        {"next", Start::PlayingFirst,
         {{"SpeedButton10", button("SpeedButton10")}, {"SpeedButton59", button("SpeedButton59")},
          {"Next", mpris("Next")}, {"code 2", handoff("2")}}},
        {"previous", Start::PlayingSecond,
         {{"SpeedButton7", button("SpeedButton7")}, {"SpeedButton90", button("SpeedButton90")},
          {"Previous", mpris("Previous")}}},
    };
    for (const Row& row : rows) {
        QStringList expected;
        for (const auto& [name, issue] : row.issuers) {
            SCOPED_TRACE(std::string(row.command) + " by " + name);
            PlayerWindow w(QStringLiteral("null"));
            w.addToQueue({w.tone("first.wav", 440, 8.0), w.tone("second.wav", 660, 8.0)});
            // PlayingFirst and Paused start row 0, PlayingSecond starts row 1, and Paused then
            // pauses it.
            if (row.start == Start::PlayingFirst || row.start == Start::Paused)
                w.player->nowPlaying().playRow(0);
            if (row.start == Start::PlayingSecond)
                w.player->nowPlaying().playRow(1);
            if (row.start == Start::Paused)
                w.play().pause();
            // Only changes announced while issue runs are logged; changes announced later are not
            // compared.
            const QStringList log = snapshotLog(w.play(), [&] { issue(w); });
            EXPECT_FALSE(log.isEmpty());
            if (expected.isEmpty())
                expected = log;
            EXPECT_EQ(log, expected);
        }
    }
}
