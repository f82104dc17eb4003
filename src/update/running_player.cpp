#include "update/running_player.h"

#include "update/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace korvex {

RunningPlayer::RunningPlayer(const QString& runtimeFolder) : folder_(runtimeFolder) {}

bool RunningPlayer::closeAndHold(const QString& executablePath, int timeoutMs, QString* error) {
    instance_ = createSingleInstance(folder_);
    switch (instance_->acquire()) {
    case SingleInstance::Lock::Acquired:
        return true; // no player runs
    case SingleInstance::Lock::Unavailable:
        qCWarning(lcUpdate) << "cannot tell whether a player runs; installing anyway";
        return true;
    case SingleInstance::Lock::HeldByOther:
        break;
    }
    HandoffRecord quit;
    quit.kind = HandoffRecord::Kind::Quit;
    quit.text = executablePath;
    const QDeadlineTimer deadline(timeoutMs);
    const auto delivery = instance_->send(quit, timeoutMs, qMin(timeoutMs, 10000));
    if (delivery != SingleInstance::Delivery::Handled) {
        if (error)
            *error = QStringLiteral("the running player does not answer");
        return false;
    }
    // A player of this file has started closing; its lock goes when its process ends. One of
    // another installation ignores the request and keeps the lock: that ends in the timeout.
    while (!deadline.hasExpired()) {
        if (instance_->acquire() == SingleInstance::Lock::Acquired)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    if (error)
        *error = QStringLiteral("the running player did not close in time");
    return false;
}

void RunningPlayer::release() {
    instance_.reset();
}

void RunningPlayer::announceNewVersion(int timeoutMs) {
    // A lock of its own: taken only to see whether a player runs, and given back at once.
    const auto instance = createSingleInstance(folder_);
    if (instance->acquire() != SingleInstance::Lock::HeldByOther)
        return;
    HandoffRecord record;
    record.kind = HandoffRecord::Kind::Text;
    record.text = handoff::newVersionCode();
    if (instance->send(record, timeoutMs, timeoutMs) != SingleInstance::Delivery::Handled)
        qCInfo(lcUpdate) << "the running player did not take the new-version notice";
}

} // namespace korvex
