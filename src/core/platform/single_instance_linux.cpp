// Linux: a lock file and a local socket in the user's runtime folder (only the user can
// enter it, and the socket itself is for the user only). Each end checks the other's user.
#include "core/platform/single_instance.h"

#include "core/log.h"
#include "core/platform/handoff_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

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
        if (!usable())
            return Lock::Unavailable;
        if (lock_.tryLock(0))
            return Lock::Acquired;
        if (lock_.error() == QLockFile::LockFailedError)
            return Lock::HeldByOther;
        qCWarning(lcCore) << "instance lock unavailable in" << folder_ << "error" << lock_.error();
        return Lock::Unavailable;
    }

    bool listen(Handler handler, Refusal refused) override {
        if (!usable())
            return false;
        server_ = std::make_unique<HandoffServer>(std::move(handler), std::move(refused));
        return server_->listen(socketPath());
    }

    Delivery send(const HandoffRecord& record, int answerTimeoutMs, int connectTimeoutMs) override {
        if (!usable())
            return Delivery::NoAnswer;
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
        // The argument (a file the user opens) goes to the user's own player only: whoever
        // else listens here learns nothing.
        uid_t server = 0;
        if (!peerUid(socket.socketDescriptor(), &server) || server != ::getuid()) {
            qCWarning(lcCore) << "the hand-off socket" << socketPath()
                              << "is not the user's own player; nothing sent";
            return Delivery::Refused;
        }
        socket.write(handoff::encode(record));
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
    // Checked at every use: a folder others can enter lets them plant the lock or the socket.
    bool usable() const {
        if (!folder_.isEmpty() && isPrivateFolder(folder_))
            return true;
        qCWarning(lcCore) << "no private folder for the instance lock and the hand-off:"
                          << (folder_.isEmpty() ? QStringLiteral("(none)") : folder_);
        return false;
    }
    QString socketPath() const { return folder_ + QStringLiteral("/korvex.socket"); }

    QString folder_;
    QLockFile lock_;
    std::unique_ptr<HandoffServer> server_;
};

} // namespace

SingleInstance::Delivery SingleInstance::handOff(const QString* argument, int answerTimeoutMs, int connectTimeoutMs) {
    HandoffRecord record;
    if (argument) {
        record.kind = HandoffRecord::Kind::Text;
        record.text = *argument;
    }
    return send(record, answerTimeoutMs, connectTimeoutMs);
}

bool isPrivateFolder(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

QString privateFolderIn(const QString& base) {
    const QString folder = base + QStringLiteral("/korvex-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcCore) << "cannot create" << folder << ::strerror(errno);
        return {};
    }
    if (!isPrivateFolder(folder)) {
        qCWarning(lcCore) << folder << "is not the user's private folder; not used";
        return {};
    }
    return folder;
}

QString userRuntimeFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty() && isPrivateFolder(dir))
        return dir;
    // Never the shared temporary folder itself: another user could plant a lock or a socket.
    return privateFolderIn(QDir::tempPath());
}

std::unique_ptr<SingleInstance> createSingleInstance(const QString& folder) {
    return std::make_unique<LinuxSingleInstance>(folder);
}

} // namespace korvex
