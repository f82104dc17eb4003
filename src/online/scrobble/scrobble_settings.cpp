/*
 * Reads and writes the three scrobbling switches as 0/1 values in the Scrobble section of an INI
 * file under the program folder, and names each service's queue file there.
 */
#include "online/scrobble/scrobble_settings.h"

#include "core/ini_file.h"
#include "core/program_folder.h"

namespace korvex {

namespace {
const QString kSection = QStringLiteral("Scrobble");

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QString ScrobbleSettings::defaultPath() {
    return ProgramFolder::file(QStringLiteral("zunosys/scrobble.ini"));
}

ScrobbleSettings ScrobbleSettings::load(const QString& path) {
    IniFile ini;
    ini.load(path);
    ScrobbleSettings s;
    // Only a stored 1 reads as on; a missing key or any other value is off.
    s.lastFm = ini.intValue(kSection, QStringLiteral("LastFm"), 0) == 1;
    s.listenBrainz = ini.intValue(kSection, QStringLiteral("ListenBrainz"), 0) == 1;
    s.radioTitles = ini.intValue(kSection, QStringLiteral("RadioTitles"), 0) == 1;
    return s;
}

bool ScrobbleSettings::save(const QString& path) const {
    IniFile ini;
    // Loaded first so that the file's other keys and sections are written back along with the
    // switches.
    ini.load(path);
    ini.setValue(kSection, QStringLiteral("LastFm"), flag(lastFm));
    ini.setValue(kSection, QStringLiteral("ListenBrainz"), flag(listenBrainz));
    ini.setValue(kSection, QStringLiteral("RadioTitles"), flag(radioTitles));
    return ini.save(path);
}

QString scrobbleQueueFile(const QString& service) {
    // Example: a service named "x" gets "zunosys/scrobble/x.queue" under the program folder.
    return ProgramFolder::file(QStringLiteral("zunosys/scrobble/") + service + QStringLiteral(".queue"));
}

} // namespace korvex
