// The program folder: the executable's folder, or KORVEX_HOME when set. Every file of
// the player is addressed as this folder plus a relative name such as "zunosys/parfile.ini".
#pragma once
#include <QString>

namespace korvex {

class ProgramFolder {
public:
    // The folder, without a trailing slash.
    static QString path();
    // The folder joined with a relative name; backslashes in the name become slashes.
    static QString file(const QString& relative);
    // Tests and tools point the program at another folder. An empty path restores the default.
    static void setPath(const QString& folder);
    // The running executable's own file (for starting secondary modes).
    static QString executable();
};

} // namespace korvex
