// Two real player processes on one private runtime folder. The running player is watched
// through its event log (KORVEX_EVENT_LOG), where it writes every hand-off it takes, every
// command and every refusal.
#include "core/platform/handoff_record.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace korvex;

namespace {

class Players {
public:
    Players() {
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("KORVEX_HOME"), home_.path());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("KORVEX_EVENT_LOG"), logPath());
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("xdg-data")));
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    }
    ~Players() {
        for (QProcess* p : started_) {
            p->kill();
            p->waitForFinished(3000);
            delete p;
        }
    }

    // Changes the environment of the processes started from now on.
    void setEnv(const QString& name, const QString& value) { env_.insert(name, value); }
    void unsetEnv(const QString& name) { env_.remove(name); }

    QString logPath() const { return runtime_.filePath(QStringLiteral("events.log")); }
    QString socketPath() const { return runtime_.filePath(QStringLiteral("korvex.socket")); }
    QString runtimePath() const { return runtime_.path(); }

    QProcess* start(const QStringList& args = {}, const QString& workingFolder = {}) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env_);
        if (!workingFolder.isEmpty())
            p->setWorkingDirectory(workingFolder);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(KORVEX_EXECUTABLE), args);
        EXPECT_TRUE(p->waitForStarted(5000));
        started_.append(p);
        return p;
    }

    // Starts the player and waits until it takes hand-offs.
    QProcess* startPlayer(const QStringList& args = {}) {
        QProcess* p = start(args);
        EXPECT_TRUE(waitFor(p, QStringLiteral("ready")));
        return p;
    }

    // A second start: runs to its end and gives its exit code.
    int second(const QStringList& args = {}, const QString& workingFolder = {}) {
        QProcess* p = start(args, workingFolder);
        EXPECT_TRUE(p->waitForFinished(20000));
        return p->exitCode();
    }

    // The events written by one process, in order.
    QStringList events(const QProcess* p) const {
        QFile f(logPath());
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray prefix = QByteArray::number(p->processId()) + ' ';
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(prefix))
                out.append(QString::fromUtf8(line.mid(prefix.size())));
        return out;
    }

    bool waitFor(const QProcess* p, const QString& event, int ms = 15000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (events(p).contains(event))
                return true;
            QThread::msleep(30);
        }
        return false;
    }

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QProcessEnvironment env_;
    QList<QProcess*> started_;
};

// The events after the last occurrence of `marker`.
QStringList after(const QStringList& events, const QString& marker) {
    const int i = static_cast<int>(events.lastIndexOf(marker));
    return i < 0 ? QStringList() : events.mid(i + 1);
}

} // namespace

TEST(SingleInstanceE2E, SecondStartsHandOverAndEnd) {
    Players players;
    QProcess* first = players.startPlayer();

    // No argument: the running player comes to the front; the second start ends.
    EXPECT_EQ(players.second(), 0);
    EXPECT_EQ(after(players.events(first), QStringLiteral("ready")),
              (QStringList{QStringLiteral("handoff front"), QStringLiteral("front")}));

    // "2": next track, and the window is not brought forward or moved.
    EXPECT_EQ(players.second({QStringLiteral("2")}), 0);
    EXPECT_EQ(after(players.events(first), QStringLiteral("handoff text 2")),
              QStringList{QStringLiteral("next")});

    // A launch-mode word in another case is a path for the running player (which then stops,
    // as no such file exists), and the window is not brought forward for it.
    EXPECT_EQ(players.second({QStringLiteral("Lang")}), 0);
    const QStringList lang = after(players.events(first), QStringLiteral("handoff text Lang"));
    EXPECT_EQ(lang.value(0), QStringLiteral("open Lang"));
    EXPECT_FALSE(lang.contains(QStringLiteral("front")));

    // "04" changes nothing; "3" brings the window forward and opens the playlists.
    EXPECT_EQ(players.second({QStringLiteral("04")}), 0);
    EXPECT_TRUE(after(players.events(first), QStringLiteral("handoff text 04")).isEmpty());
    EXPECT_EQ(players.second({QStringLiteral("3")}), 0);
    EXPECT_EQ(after(players.events(first), QStringLiteral("handoff text 3")),
              (QStringList{QStringLiteral("front"), QStringLiteral("show playlists")}));

    EXPECT_EQ(first->state(), QProcess::Running);
}

// The running player works in another folder: a second start's relative path is made absolute
// in the sender, while codes and names of nothing there go unchanged.
TEST(SingleInstanceE2E, RelativePathsAreResolvedByTheSender) {
    Players players;
    QProcess* first = players.startPlayer();
    QTemporaryDir here;
    QDir(here.path()).mkpath(QStringLiteral("sub"));
    QFile song(here.filePath(QStringLiteral("sub/song.mp3")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    QFile code(here.filePath(QStringLiteral("3"))); // a file named like a code stays a code
    ASSERT_TRUE(code.open(QIODevice::WriteOnly));
    code.close();
    const QString absolute = QFileInfo(here.filePath(QStringLiteral("sub/song.mp3"))).absoluteFilePath();
    const struct {
        QString argument;
        QString handed;
    } cases[] = {
        {QStringLiteral("sub/song.mp3"), absolute},
        {QStringLiteral("./sub/../sub/song.mp3"), absolute},
        {QStringLiteral("sub"), QFileInfo(here.filePath(QStringLiteral("sub"))).absoluteFilePath()},
        {QStringLiteral("3"), QStringLiteral("3")},
        {QStringLiteral("missing.mp3"), QStringLiteral("missing.mp3")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(players.second({c.argument}, here.path()), 0) << c.argument.toStdString();
        EXPECT_TRUE(players.events(first).contains(QStringLiteral("handoff text ") + c.handed))
            << c.argument.toStdString() << " handed as " << players.events(first).join(u';').toStdString();
    }
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST(SingleInstanceE2E, BadMessagesAreRefusedAndThePlayerKeepsAnswering) {
    Players players;
    QProcess* first = players.startPlayer();

    const auto raw = [&](const QByteArray& bytes) {
        QLocalSocket s;
        s.connectToServer(players.socketPath());
        EXPECT_TRUE(s.waitForConnected(3000));
        s.write(bytes);
        s.waitForBytesWritten(2000);
        s.waitForReadyRead(5000);
        return s.readAll();
    };
    const QString two = QStringLiteral("2");
    const QByteArray good = handoff::encodeArgument(&two);
    QByteArray oversized = good.left(6) + QByteArray("\x00\xf0", 2) + QByteArray(70000, 'a');
    EXPECT_EQ(raw(oversized), QByteArray()); // closed without an answer
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("refused oversized")));
    EXPECT_EQ(raw(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)), QByteArray());
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("refused malformed")));

    // A path far longer than the receiver keeps is not opened as a shorter path.
    EXPECT_EQ(players.second({QStringLiteral("/") + QString(600, QLatin1Char('p'))}), 0);
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("path too long, not opened")));

    EXPECT_EQ(raw(good), QByteArray(1, handoff::kAck));
    EXPECT_EQ(players.second({QStringLiteral("0")}), 0);
    EXPECT_EQ(after(players.events(first), QStringLiteral("handoff text 0")),
              QStringList{QStringLiteral("front")});
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST(SingleInstanceE2E, KilledPlayerDoesNotBlockTheNextStart) {
    Players players;
    QProcess* first = players.startPlayer();
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));

    // The lock and the socket file of the dead player are left behind.
    QProcess* next = players.startPlayer();
    EXPECT_EQ(players.second({QStringLiteral("2")}), 0);
    EXPECT_TRUE(players.waitFor(next, QStringLiteral("next")));
}

TEST(SingleInstanceE2E, SecondaryModesRunAloneAndEndAtOnce) {
    Players players;
    QProcess* first = players.startPlayer();
    // With no package address: the check at start ends silently, the download ends as failed.
    for (auto [mode, code] :
         {std::pair{"checkmusic", 0}, std::pair{"update", 0}, std::pair{"updatenow", 1}}) {
        QProcess* p = players.start({QString::fromLatin1(mode)});
        ASSERT_TRUE(p->waitForFinished(10000)) << mode;
        EXPECT_EQ(p->exitCode(), code) << mode;
    }
    // The language window, and the check the user asked for (it says that nothing was found),
    // run beside the player in their own processes until they are answered.
    for (const char* mode : {"lang", "update1"}) {
        QProcess* p = players.start({QString::fromLatin1(mode)});
        EXPECT_FALSE(p->waitForFinished(1500)) << mode;
        EXPECT_EQ(p->state(), QProcess::Running) << mode;
    }

    // None of them talked to the running player.
    EXPECT_TRUE(after(players.events(first), QStringLiteral("ready"))
                    .filter(QStringLiteral("handoff"))
                    .isEmpty());
}

TEST(SingleInstanceE2E, MessagesOfAnotherUserAreRefused) {
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/bin/setpriv")) ||
        !QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "needs root, setpriv and python3 to act as another user";
    Players players;
    QProcess* first = players.startPlayer();
    // Open the way that the folder and socket permissions normally bar, so that only the
    // player's own check of the sender stands between another user and the player.
    QFile::setPermissions(players.runtimePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ExeGroup |
                                                     QFile::ExeOther);
    QFile::setPermissions(players.socketPath(), QFile::Permissions(0x7777));

    QProcess foreign;
    foreign.start(QStringLiteral("/usr/bin/setpriv"),
                  {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                   QStringLiteral("-c"),
                   QStringLiteral("import socket,sys\n"
                                  "s=socket.socket(socket.AF_UNIX)\n"
                                  "s.connect(sys.argv[1])\n"
                                  "s.sendall(b'KVXH\\x02\\x00\\x02\\x002\\x00')\n"
                                  "s.settimeout(5)\n"
                                  "print('answer', s.recv(1))\n"),
                   players.socketPath()});
    ASSERT_TRUE(foreign.waitForFinished(15000));
    const QByteArray out = foreign.readAllStandardOutput() + foreign.readAllStandardError();
    // It reached the player (no permission error), and got no acknowledgement: the player
    // closed the connection, before or after the message.
    EXPECT_FALSE(out.contains("PermissionError")) << out.toStdString();
    EXPECT_FALSE(out.contains("answer b'\\x06'")) << out.toStdString();
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("refused sender is user 65534")));
    EXPECT_FALSE(players.events(first).contains(QStringLiteral("next")));

    // The player's own user still gets through (with the folder private again, as it must be).
    QFile::setPermissions(players.runtimePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(players.second({QStringLiteral("2")}), 0);
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("next")));
}

TEST(SingleInstanceE2E, NoFolderOthersCanEnterHoldsTheLockOrTheSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make folders of another user";
    // A shared temporary folder where another user was first: they made the runtime folder
    // Qt would fall back to, and the runtime folder named in the environment is theirs too.
    QTemporaryDir shared;
    const QByteArray base = QFile::encodeName(shared.path());
    ASSERT_EQ(::chmod(base.constData(), 01777), 0);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    for (const QByteArray& name : {QByteArray("runtime-") + me->pw_name, QByteArray("foreign")}) {
        const QByteArray planted = base + '/' + name;
        ASSERT_EQ(::mkdir(planted.constData(), 0777), 0);
        ASSERT_EQ(::chmod(planted.constData(), 0777), 0);
        ASSERT_EQ(::chown(planted.constData(), 65534, 65534), 0);
    }
    Players players;
    players.setEnv(QStringLiteral("TMPDIR"), shared.path());
    players.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), shared.filePath(QStringLiteral("foreign")));
    QProcess* first = players.startPlayer();

    const QString own = shared.filePath(QStringLiteral("korvex-%1").arg(::getuid()));
    EXPECT_TRUE(QFile::exists(own + QStringLiteral("/korvex.socket")));
    EXPECT_EQ(QFile::permissions(own), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    for (const QString& folder :
         {shared.path(), shared.filePath(QStringLiteral("foreign")),
          shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(me->pw_name))})
        EXPECT_TRUE(QDir(folder)
                        .entryList({QStringLiteral("korvex.*")}, QDir::AllEntries | QDir::System)
                        .isEmpty())
            << folder.toStdString();
    // A second start finds the player there.
    EXPECT_EQ(players.second({QStringLiteral("2")}), 0);
    EXPECT_TRUE(players.waitFor(first, QStringLiteral("handoff text 2")))
        << players.events(first).join(u'|').toStdString();
}
