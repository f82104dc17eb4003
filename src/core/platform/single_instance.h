// One running player per user: the instance lock, and the hand-off channel a second start
// uses to pass its argument to the running player.
#pragma once
#include "core/platform/handoff_record.h"

#include <QString>
#include <functional>
#include <memory>

namespace korvex {

class SingleInstance {
public:
    enum class Lock { Acquired, HeldByOther, Unavailable };
    enum class Delivery { Handled, Refused, NoAnswer };
    using Handler = std::function<void(const HandoffRecord&)>;
    using Refusal = std::function<void(const QString& reason)>;

    virtual ~SingleInstance() = default;

    // Takes the per-user lock. A lock left behind by a player that no longer runs is taken over.
    virtual Lock acquire() = 0;
    // Starts receiving hand-offs (after acquire). `handler` runs on the calling thread's event
    // loop; the sender is answered once it has returned. `refused` hears of every message that
    // was turned away (foreign user, oversized, malformed, incomplete).
    virtual bool listen(Handler handler, Refusal refused) = 0;
    // Second start: hands the argument (none: come to front) to the running player and waits
    // for its answer, at most `answerTimeoutMs` after the message was delivered. A player that
    // holds the lock but is still starting is given `connectTimeoutMs` to begin listening.
    Delivery handOff(const QString* argument, int answerTimeoutMs, int connectTimeoutMs = 10000);
    // Any record, as handOff sends an argument.
    virtual Delivery send(const HandoffRecord& record, int answerTimeoutMs, int connectTimeoutMs = 10000) = 0;
};

// The per-user implementation of this platform. `folder` overrides the user's runtime folder.
// A folder that is not private to the user (see isPrivateFolder) is never used: the lock is
// then Unavailable and nothing is sent or received.
std::unique_ptr<SingleInstance> createSingleInstance(const QString& folder = {});

// The user's private runtime folder (XDG_RUNTIME_DIR on Linux); when there is none, or it is
// not private, a private folder of the player's own in the temporary folder; empty when
// neither can be had.
QString userRuntimeFolder();

// Whether a folder is the user's alone: a real folder (not a link), owned by the user, that
// nobody else may enter, read or write.
bool isPrivateFolder(const QString& path);

// `base`/korvex-<uid>, created for the user alone when missing. Empty when the name is taken
// by anything that is not such a folder (planted by another user, a link, opened to others).
QString privateFolderIn(const QString& base);

} // namespace korvex
