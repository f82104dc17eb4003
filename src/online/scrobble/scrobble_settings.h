// The scrobbling switches, in "zunosys/scrobble.ini": each service on or off and whether
// radio stream titles are scrobbled. Everything is off until the user turns it on.
#pragma once
#include <QString>

namespace korvex {

struct ScrobbleSettings {
    bool lastFm = false;
    bool listenBrainz = false;
    bool radioTitles = false;

    static QString defaultPath();
    static ScrobbleSettings load(const QString& path = defaultPath());
    bool save(const QString& path = defaultPath()) const;  // atomic
};

// Where the services' queues live.
QString scrobbleQueueFile(const QString& service);

} // namespace korvex
