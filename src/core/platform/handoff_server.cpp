#include "core/platform/handoff_server.h"

#include "core/log.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <exception>

#include <sys/socket.h>
#include <unistd.h>

namespace korvex {

bool peerUid(qintptr socketDescriptor, uid_t* uid) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0
        || len != sizeof(cred))
        return false;
    *uid = cred.uid;
    return true;
}

HandoffServer::HandoffServer(SingleInstance::Handler handler, SingleInstance::Refusal refused,
                             QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), handler_(std::move(handler)),
      refused_(std::move(refused)), acceptedUid_(::getuid()) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection())
            accept(s);
    });
}

HandoffServer::~HandoffServer() = default;

bool HandoffServer::listen(const QString& socketPath) {
    if (server_->listen(socketPath))
        return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(socketPath);
        if (server_->listen(socketPath))
            return true;
    }
    qCWarning(lcCore) << "hand-off channel cannot listen on" << socketPath << server_->errorString();
    return false;
}

void HandoffServer::refuse(QLocalSocket* socket, const QString& reason) {
    qCWarning(lcCore).noquote() << "hand-off refused:" << reason;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (refused_)
        refused_(reason);
}

void HandoffServer::accept(QLocalSocket* socket) {
    uid_t uid = 0;
    if (!peerUid(socket->socketDescriptor(), &uid)) {
        refuse(socket, QStringLiteral("sender unknown"));
        return;
    }
    if (uid != acceptedUid_) {
        refuse(socket, QStringLiteral("sender is user %1").arg(uid));
        return;
    }

    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, socket] { refuse(socket, QStringLiteral("incomplete")); });
    timer->start(readTimeoutMs_);

    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timer] {
        // Never read more than one frame can hold: a client that sends more is refused.
        QByteArray buffer = socket->property("handoffBuffer").toByteArray();
        buffer += socket->read(handoff::kHeaderSize + handoff::kMaxPayloadBytes + 1 - buffer.size());
        HandoffRecord record;
        const handoff::Decode d = handoff::decode(buffer, record);
        if (d == handoff::Decode::NeedMore) {
            if (buffer.size() > handoff::kHeaderSize + handoff::kMaxPayloadBytes)
                refuse(socket, QStringLiteral("oversized"));
            else
                socket->setProperty("handoffBuffer", buffer);
            return;
        }
        if (d != handoff::Decode::Ok || socket->bytesAvailable() > 0) {
            refuse(socket, QString::fromLatin1(d == handoff::Decode::Ok ? "malformed"
                                                                         : handoff::describe(d)));
            return;
        }
        timer->stop();
        socket->disconnect(this);
        // The handler may run a nested event loop (opening a file), during which the sender
        // can give up and the socket go away.
        const QPointer<QLocalSocket> guard(socket);
        // A handler that fails ends there, as any handler does, and the sender still gets its
        // answer. The exception stops here: it may not pass through the socket's own frames.
        try {
            if (handler_)
                handler_(record);
        } catch (const std::exception& e) {
            qCWarning(lcCore).noquote() << "hand-off handler ended by an exception:" << e.what();
        } catch (...) {
            qCWarning(lcCore) << "hand-off handler ended by an exception";
        }
        // The sender waits for this byte: it ends only after the message was handled.
        if (guard && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&handoff::kAck, 1);
            socket->flush();
            socket->disconnectFromServer();
        }
    });
}

} // namespace korvex
