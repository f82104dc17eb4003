// Closing the running player before its folder is swapped: the player is asked through the
// hand-off channel to close as its close button does (it saves everything), and only a player
// of this same executable file obeys. No process is ever ended by name or by force.
#pragma once
#include "core/platform/single_instance.h"

#include <QString>

#include <memory>

namespace korvex {

class RunningPlayer {
public:
    // `runtimeFolder` overrides the user's runtime folder (tests).
    explicit RunningPlayer(const QString& runtimeFolder = {});

    // Asks the player of `executablePath` to close and waits (the event loop keeps running)
    // until its instance lock is free, at most `timeoutMs`. On success the lock is held here,
    // so that no player starts while the folder is swapped, until release(). False with
    // `error` when the player does not close (one of another installation never does: the
    // user closes it and tries again).
    bool closeAndHold(const QString& executablePath, int timeoutMs, QString* error);
    void release();
    // Hands the running player the new-version code (handoff::newVersionCode()); nothing when
    // no player runs or it does not answer within `timeoutMs`.
    void announceNewVersion(int timeoutMs);

private:
    QString folder_;
    std::unique_ptr<SingleInstance> instance_;
};

} // namespace korvex
