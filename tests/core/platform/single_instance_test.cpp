// The lock and the hand-off channel in one process: the sending side runs on a thread of its
// own (it blocks like a second start does) while the receiving side runs the event loop.
#include "core/platform/handoff_server.h"
#include "core/platform/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <unistd.h>

using namespace korvex;

namespace {
template <typename F>
auto whileServing(F&& send) {
    auto result = std::async(std::launch::async, std::forward<F>(send));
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
        received.append(r.kind == HandoffRecord::Kind::ComeToFront ? QStringLiteral("<front>") : r.text);
        handledBeforeAnswer = true;
    }, {}));

    const QString two = QStringLiteral("2");
    EXPECT_EQ(whileServing([&] { return second->handOff(&two, 5000); }), SingleInstance::Delivery::Handled);
    EXPECT_TRUE(handledBeforeAnswer);
    EXPECT_EQ(whileServing([&] { return second->handOff(nullptr, 5000); }), SingleInstance::Delivery::Handled);
    EXPECT_EQ(received, (QStringList{QStringLiteral("2"), QStringLiteral("<front>")}));
}

TEST(SingleInstance, NobodyListeningMeansNoAnswer) {
    QTemporaryDir dir;
    auto lone = createSingleInstance(dir.path());
    const QString a = QStringLiteral("a");
    EXPECT_EQ(lone->handOff(&a, 500, 300), SingleInstance::Delivery::NoAnswer);
}

TEST(HandoffServer, RefusesOtherUsersAndBadFramesAndKeepsServing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    QStringList handled, refused;
    HandoffServer server([&](const HandoffRecord& r) { handled.append(r.text); },
                         [&](const QString& why) { refused.append(why); });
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

    server.setAcceptedUid(::getuid() + 1);
    EXPECT_EQ(send(good), QByteArray());
    server.setAcceptedUid(::getuid());

    QByteArray oversized = good.left(6) + QByteArray("\xff\x7f", 2) + QByteArray(9000, 'a');
    EXPECT_EQ(send(oversized), QByteArray());
    EXPECT_EQ(send(QByteArray("hello there")), QByteArray());
    EXPECT_EQ(send(good.left(5)), QByteArray()); // never completed: timed out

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
