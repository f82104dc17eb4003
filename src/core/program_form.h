// The two forms of the program folder (see ProgramFolder). The portable form is a writable
// folder beside the executable: the player's files live there. An installed copy (a package
// marks its folder with "package.ini"; any folder this user cannot write counts too) keeps the
// executable's folder read-only: the player's files live in the user's data folder,
// $XDG_DATA_HOME/korvex, made from the shipped defaults on first start (ShippedDefaults).
// KORVEX_HOME, when set, names the folder in either form.
#pragma once
#include <QString>

namespace korvex {

class ProgramForm {
public:
    // The executable's folder: the program, its plug-ins and, in an installed copy, the
    // shipped defaults.
    static QString installFolder();
    // The executable's folder is an installed copy.
    static bool installed();
    // The marker a package puts into the executable's folder.
    static QString packageMarker() { return QStringLiteral("package.ini"); }
    // An installed copy's files: KORVEX_HOME, else "korvex" in the user's data folder.
    static QString userDataFolder();
    // Decides the form of a folder: marked by a package, or not writable for this user.
    static bool isInstalledFolder(const QString& folder);
};

// An installed copy: brings the shipped defaults into the user's data folder. The portable
// form has nothing to prepare. False, with the reason, when the folder cannot be made; files
// that could not be brought are logged and the start goes on.
bool prepareProgramFolder(QString* error = nullptr);

} // namespace korvex
