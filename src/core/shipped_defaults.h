// The shipped defaults of an installed copy reach the user's data folder, the way a package
// manager treats configuration files: a file the user has not changed follows the shipped
// one, a file the user changed (settings, lists, playlists) stays as it is, a file the user
// deleted stays deleted, and a file new in this version is added. Plug-ins ("*.so") are linked,
// not copied, so that the next package's plug-ins are the ones loaded.
//
// The folder keeps a record, ".shipped", of the shipped version each file was last brought
// from (its SHA-256 and its name). A folder without the record (a portable folder moved to
// this place) keeps all its files and gains only the missing ones.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

class ShippedDefaults {
public:
    struct Outcome {
        bool folderReady = false; // the folder is there and can be written
        QStringList added;        // relative names copied or linked because they were missing
        QStringList renewed;      // unchanged by the user, replaced by the new shipped version
        QStringList problems;     // what could not be done, one sentence each
    };

    // The record's file name inside the user's folder.
    static QString recordName() { return QStringLiteral(".shipped"); }

    // Brings the shipped folder's defaults into the user's folder. The shipped folder's
    // executables and the package marker stay out.
    static Outcome bring(const QString& shippedFolder, const QString& userFolder);
};

} // namespace korvex
