// Linux: a lock file and a local socket in the user's runtime folder (only the user can
// enter it, and the socket itself is for the user only).
#include "core/platform/single_instance.h"

#include "core/log.h"
#include "core/platform/handoff_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace korvex {
namespace {

class LinuxSingleInstance final : public SingleInstance {
public:
    explicit LinuxSingleInstance(const QString& folder)
        : folder_(folder.isEmpty() ? userRuntimeFolder() : folder),
          lock_(folder_ + QStringLiteral("/korvex.lock")) {
        // Only a dead owner makes a lock stale; a long-running player keeps it.
        lock_.setStaleLockTime(0);
    }

    Lock acquire() override {
        if (lock_.tryLock(0))
            return Lock::Acquired;
        if (lock_.error() == QLockFile::LockFailedError)
            return Lock::HeldByOther;
        qCWarning(lcCore) << "instance lock unavailable in" << folder_ << "error" << lock_.error();
        return Lock::Unavailable;
    }

    bool listen(Handler handler, Refusal refused) override {
        server_ = std::make_unique<HandoffServer>(std::move(handler), std::move(refused));
        return server_->listen(socketPath());
    }

    Delivery handOff(const QString* argument, int answerTimeoutMs, int connectTimeoutMs) override {
        // The running player may have taken the lock a moment ago and not be listening yet.
        QLocalSocket socket;
        const QDeadlineTimer connectDeadline(connectTimeoutMs);
        for (;;) {
            socket.connectToServer(socketPath());
            if (socket.waitForConnected(500))
                break;
            if (connectDeadline.hasExpired()) {
                qCWarning(lcCore) << "no running player answers at" << socketPath();
                return Delivery::NoAnswer;
            }
            QThread::msleep(100);
        }
        socket.write(handoff::encodeArgument(argument));
        if (!socket.waitForBytesWritten(2000))
            return Delivery::NoAnswer;
        const QDeadlineTimer answerDeadline(answerTimeoutMs);
        while (socket.bytesAvailable() < 1) {
            if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() < 1)
                return Delivery::Refused;
            if (answerDeadline.hasExpired())
                return Delivery::NoAnswer;
            socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, answerDeadline.remainingTime())));
        }
        char answer = 0;
        socket.read(&answer, 1);
        return answer == handoff::kAck ? Delivery::Handled : Delivery::Refused;
    }

private:
    QString socketPath() const { return folder_ + QStringLiteral("/korvex.socket"); }

    QString folder_;
    QLockFile lock_;
    std::unique_ptr<HandoffServer> server_;
};

} // namespace

QString userRuntimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

std::unique_ptr<SingleInstance> createSingleInstance(const QString& folder) {
    return std::make_unique<LinuxSingleInstance>(folder);
}

} // namespace korvex
