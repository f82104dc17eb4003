// The lock and the hand-off channel in one process: the sending side runs on a thread of its
// own (it blocks like a second start does) while the receiving side runs the event loop.
#include "core/platform/handoff_server.h"
#include "core/platform/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QFile>

#include <cstring>
#include <future>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvex;

namespace {
// Runs send on a thread of its own through std::async and keeps this thread's Qt event loop
// turning until that thread is done. A server made here can then accept and answer while the
// sender waits. get() hands back send's result or rethrows what it threw.
template <typename F>
auto whileServing(F&& send) {
    auto result = std::async(std::launch::async, std::forward<F>(send));
    // Waiting in 5 ms slices lets processEvents run between them. A plain get() would leave the
    // server unserved until the sender gave up.
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}
} // namespace

TEST(SingleInstance, SecondHolderIsToldAndHandsOverItsArgument) {
    QTemporaryDir dir;
    auto first = createSingleInstance(dir.path());
    ASSERT_EQ(first->acquire(), SingleInstance::Lock::Acquired);
    auto second = createSingleInstance(dir.path());
    EXPECT_EQ(second->acquire(), SingleInstance::Lock::HeldByOther);

    QStringList received;
    bool handledBeforeAnswer = false;
    ASSERT_TRUE(first->listen([&](const HandoffRecord& r) {
        // A null argument arrives as a ComeToFront record. Writing it as "<front>" lets one list
        // hold both kinds in the order they came.
        received.append(r.kind == HandoffRecord::Kind::ComeToFront ? QStringLiteral("<front>") : r.text);
        handledBeforeAnswer = true;
    }, {}));

    const QString two = QStringLiteral("2");
    EXPECT_EQ(whileServing([&] { return second->handOff(&two, 5000); }), SingleInstance::Delivery::Handled);
    // whileServing returns only after handOff got its answer, so a true flag means the handler ran
    // before the sender was answered.
    EXPECT_TRUE(handledBeforeAnswer);
    EXPECT_EQ(whileServing([&] { return second->handOff(nullptr, 5000); }), SingleInstance::Delivery::Handled);
    EXPECT_EQ(received, (QStringList{QStringLiteral("2"), QStringLiteral("<front>")}));
}

TEST(SingleInstance, NobodyListeningMeansNoAnswer) {
    QTemporaryDir dir;
    auto lone = createSingleInstance(dir.path());
    const QString a = QStringLiteral("a");
    // Nothing was acquired or listened on in this folder, so no server exists and the hand-off
    // ends as NoAnswer.
    EXPECT_EQ(lone->handOff(&a, 500, 300), SingleInstance::Delivery::NoAnswer);
}

TEST(SingleInstance, OnlyAFolderPrivateToTheUserIsShared) {
    QTemporaryDir base;
    const auto sub = [&](const char* name) { return base.filePath(QString::fromLatin1(name)); };
    ASSERT_EQ(::mkdir(QFile::encodeName(sub("private")).constData(), 0700), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(sub("open")).constData(), 0700), 0);
    // mkdir's mode is reduced by the umask, so the open folder gets its 0777 from a chmod
    // afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(sub("open")).constData(), 0777), 0);
    // The link points at the private folder, so its refusal below comes from being a link, not
    // from the target's mode.
    ASSERT_EQ(::symlink(QFile::encodeName(sub("private")).constData(),
                        QFile::encodeName(sub("link")).constData()), 0);
    EXPECT_TRUE(isPrivateFolder(sub("private")));
    EXPECT_FALSE(isPrivateFolder(sub("open")));
    EXPECT_FALSE(isPrivateFolder(sub("link")));
    EXPECT_FALSE(isPrivateFolder(sub("missing")));
    for (const char* unsafe : {"open", "link", "missing"}) {
        auto instance = createSingleInstance(sub(unsafe));
        EXPECT_EQ(instance->acquire(), SingleInstance::Lock::Unavailable) << unsafe;
        EXPECT_FALSE(instance->listen({}, {})) << unsafe;
    }
    // Refusing the world-writable folder creates no lock or socket file in it.
    EXPECT_TRUE(QDir(sub("open")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(createSingleInstance(sub("private"))->acquire(), SingleInstance::Lock::Acquired);

    // The player's own folder in a shared place: made private, and refused when planted.
    const QString own = privateFolderIn(base.path());
    // The name is korvex- followed by the real uid, for example korvex-1000 for uid 1000.
    EXPECT_EQ(own, base.path() + QStringLiteral("/korvex-%1").arg(::getuid()));
    EXPECT_TRUE(isPrivateFolder(own));
    EXPECT_EQ(privateFolderIn(base.path()), own);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    // Once loosened to 0755, the folder is refused with an empty path instead of being reused.
    EXPECT_TRUE(privateFolderIn(base.path()).isEmpty());
    ASSERT_TRUE(QDir(own).removeRecursively());
    // A symlink in its place is refused even though it points at a folder private to this user.
    ASSERT_EQ(::symlink(QFile::encodeName(sub("private")).constData(), QFile::encodeName(own).constData()), 0);
    EXPECT_TRUE(privateFolderIn(base.path()).isEmpty());
}

TEST(SingleInstance, TheArgumentGoesOnlyToAServerOfTheSameUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray socketPath = folder + "/korvex.socket";
    // Another user's server planted in the folder while it was open; the folder is private
    // again when the second start looks.
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    int ready[2], report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first because after setresuid drops root the process may no longer
        // change its group ids. Exit codes 2 and 3 mark which step failed.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // a{} zero-fills the address, so the copied path stays NUL-terminated as long as it is
        // shorter than sun_path.
        std::memcpy(a.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 1) != 0)
            ::_exit(3);
        char go = 1;
        (void)!::write(ready[1], &go, 1);
        const int c = ::accept(fd, nullptr, nullptr);
        pollfd p{c, POLLIN, 0};
        char buf[256];
        long got = 0;
        // Counts every byte on the one accepted connection until a second passes with nothing to
        // read or the peer closes.
        while (::poll(&p, 1, 1000) > 0) {
            const ssize_t n = ::read(c, buf, sizeof(buf));
            if (n <= 0)
                break;
            got += n;
        }
        (void)!::write(report[1], &got, sizeof(got));
        ::_exit(0);
    }
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    // Private again, the folder passes the check seen in the previous test, so only the socket's
    // owner differs from this process.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    auto second = createSingleInstance(dir.path());
    const QString secret = QStringLiteral("/home/user/private.mp3");
    // Any outcome but Handled passes; what counts is the byte total the child reports.
    EXPECT_NE(second->handOff(&secret, 1000, 1000), SingleInstance::Delivery::Handled);
    long got = -1;
    // The child writes its report only after accept returned and its poll loop ended, so this read
    // waits for both.
    ASSERT_EQ(::read(report[0], &got, sizeof(got)), static_cast<ssize_t>(sizeof(got)));
    EXPECT_EQ(got, 0) << "the argument reached another user's socket";
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(HandoffServer, RefusesOtherUsersAndBadFramesAndKeepsServing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    QStringList handled, refused;
    HandoffServer server([&](const HandoffRecord& r) { handled.append(r.text); },
                         [&](const QString& why) { refused.append(why); });
    // The read timeout of 300 sits well below the client's 3000 ms wait for a reply, so an
    // unfinished frame is dropped by the server first.
    server.setReadTimeout(300);
    ASSERT_TRUE(server.listen(path));

    const auto send = [&](const QByteArray& bytes) {
        return whileServing([&] {
            QLocalSocket s;
            s.connectToServer(path);
            if (!s.waitForConnected(2000))
                return QByteArray("no connection");
            s.write(bytes);
            s.waitForBytesWritten(1000);
            s.waitForReadyRead(3000);
            return s.readAll();
        });
    };
    const QString ok = QStringLiteral("ok");
    const QByteArray good = handoff::encodeArgument(&ok);

    // Expecting a uid one above the real one makes this process count as another user, so a
    // well-formed frame is refused unanswered.
    server.setAcceptedUid(::getuid() + 1);
    EXPECT_EQ(send(good), QByteArray());
    server.setAcceptedUid(::getuid());

    QByteArray oversized = good.left(6) + QByteArray("\xff\x7f", 2) + QByteArray(9000, 'a');
    EXPECT_EQ(send(oversized), QByteArray());
    EXPECT_EQ(send(QByteArray("hello there")), QByteArray());
    EXPECT_EQ(send(good.left(5)), QByteArray()); // never completed: timed out

    // After four refusals in a row, the same server still answers a good frame with the single
    // kAck byte and passes its text on.
    EXPECT_EQ(send(good), QByteArray(1, handoff::kAck));
    EXPECT_EQ(handled, QStringList{ok});
    ASSERT_EQ(refused.size(), 4);
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("sender is user")));
    EXPECT_EQ(refused.mid(1), (QStringList{QStringLiteral("oversized"), QStringLiteral("malformed"),
                                           QStringLiteral("incomplete")}));
}

TEST(HandoffServer, ReplacesTheSocketFileOfACrashedPlayer) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    {
        // A socket file nobody listens on any more, as a killed player leaves it.
        HandoffServer dead({}, {});
        ASSERT_TRUE(dead.listen(path));
    }
    QFile stale(path);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    HandoffServer server({}, {});
    EXPECT_TRUE(server.listen(path));
}
