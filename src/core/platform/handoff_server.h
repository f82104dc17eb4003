// The receiving end of the hand-off channel on a local socket: accepts only the same user,
// reads one bounded frame per connection and answers after the handler has run.
#pragma once
#include "core/platform/single_instance.h"

#include <QObject>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace korvex {

class HandoffServer : public QObject {
    Q_OBJECT
public:
    HandoffServer(SingleInstance::Handler handler, SingleInstance::Refusal refused,
                  QObject* parent = nullptr);
    ~HandoffServer() override;

    // Listens on a socket file only the user may open; a socket file left by a crashed
    // player is replaced (the caller holds the instance lock, so no live player owns it).
    bool listen(const QString& socketPath);
    // The user whose messages are accepted (the user running the player unless changed).
    void setAcceptedUid(uid_t uid) { acceptedUid_ = uid; }
    // Time a client may take to deliver its frame.
    void setReadTimeout(int ms) { readTimeoutMs_ = ms; }

private:
    void accept(QLocalSocket* socket);
    void refuse(QLocalSocket* socket, const QString& reason);

    QLocalServer* server_;
    SingleInstance::Handler handler_;
    SingleInstance::Refusal refused_;
    uid_t acceptedUid_;
    int readTimeoutMs_ = 2000;
};

// The user id of the process at the other end of a connected local socket; false when the
// system cannot tell.
bool peerUid(qintptr socketDescriptor, uid_t* uid);

} // namespace korvex
