// The real player, asked by an updater to close: a player of the same executable closes as its
// close button does (its settings are saved), one asked for another executable keeps running.
#include "update/running_player.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korvex;

namespace {
// Starts the real executable in isolation: its own home and runtime folders, offscreen display,
// null audio output, D-Bus disabled, and an event log that logged() searches.
class Player {
public:
    Player() {
        // Owner-only access, as the XDG base directory rules require of a runtime folder.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVEX_HOME"), home_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("KORVEX_EVENT_LOG"), log());
        env.insert(QStringLiteral("KORVEX_AUDIO_OUTPUT"), QStringLiteral("null"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("xdg-data")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(KORVEX_EXECUTABLE), {});
    }
    // A player still running after the test is killed, waiting at most 5 s.
    ~Player() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QString log() const { return runtime_.filePath(QStringLiteral("events.log")); }
    QString runtime() const { return runtime_.path(); }
    QString home() const { return home_.path(); }
    // Matches the event only as the end of a log line preceded by a space.
    bool logged(const char* event) const {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(QByteArray(" ") + event + '\n');
    }
    QProcess& process() { return process_; }

private:
    QTemporaryDir home_, runtime_;
    QProcess process_;
};
} // namespace

TEST(UpdatePlayerClose, OnlyAPlayerOfTheSameExecutableClosesAndItSaves) {
    Player player;
    // Waits up to 60 s for the player to report ready before asking it anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.logged("ready"); }, 60000));

    // Asked on behalf of another installation: the player stays.
    RunningPlayer other(player.runtime());
    QString error;
    // A different executable path with a 1.5 s limit: the request must fail with a message.
    EXPECT_FALSE(other.closeAndHold(QStringLiteral("/opt/elsewhere/Korvex"), 1500, &error));
    EXPECT_FALSE(error.isEmpty());
    // Released before a second RunningPlayer asks the same player.
    other.release();
    EXPECT_EQ(player.process().state(), QProcess::Running);

    const QString parfile = player.home() + QStringLiteral("/zunosys/parfile.ini");
    QDir(player.home()).mkpath(QStringLiteral("zunosys"));
    // Removed first, so its existence after the close proves the close sequence wrote it.
    QFile::remove(parfile);
    RunningPlayer same(player.runtime());
    ASSERT_TRUE(same.closeAndHold(QStringLiteral(KORVEX_EXECUTABLE), 60000, &error)) << qPrintable(error);
    ASSERT_TRUE(player.process().waitForFinished(30000));
    EXPECT_EQ(player.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.process().exitCode(), 0);
    EXPECT_TRUE(player.logged("closing for an update"));
    EXPECT_TRUE(player.logged("saved"));
    EXPECT_TRUE(QFile::exists(parfile)) << "the close sequence saved the settings";
    same.release();
}
