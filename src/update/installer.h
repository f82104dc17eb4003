// Installs a downloaded package over the program folder without ever leaving a broken one:
// prepare() checks the signature, the manifest and the version, unpacks into a new folder
// beside the program and checks every file there; install() (once the player has closed)
// copies the user's files into it and swaps the two folders' names in one step. Until that
// swap the program folder is only read; after it the program folder is the whole new version.
#pragma once
#include "update/package.h"
#include "update/version.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace korvex {

class Installer {
public:
    enum class Stage { Verified, FileUnpacked, Checked, FileCarried, Exchanged, Cleaned };
    using Observer = std::function<void(Stage, const QString& path)>;

    // `programFolder` is the folder replaced; `executableName` the program inside it that the
    // package must carry as a program to run.
    Installer(const QString& programFolder, const QString& executableName, const QByteArray& publicKey,
              const ProgramVersion& running);

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Checks and unpacks a private copy of `packagePath`, made first and removed at the end.
    bool prepare(const QString& packagePath, const QByteArray& signature, QString* error);
    bool install(QString* error);
    // Drops a prepared package (the user chose to install later).
    void discard();

    ProgramVersion packageVersion() const { return manifest_ ? manifest_->version : ProgramVersion{}; }
    QString stagingFolder() const;
    QString spareFolder() const;

    // Files of the user that an update never replaces: everything in the data folder, the
    // playlists, the station lists, the equalizer presets, the language choice and the update
    // settings. Files the package does not name are kept as well.
    static bool isUserFile(const QString& relativePath);

private:
    void notify(Stage stage, const QString& path = {}) const;
    bool carryUserFiles(QString* error);

    QString program_;
    QString executable_;
    QByteArray publicKey_;
    ProgramVersion running_;
    std::optional<package::Manifest> manifest_;
    Observer observer_;
};

} // namespace korvex
