// The update package: a zip archive of the program folder whose first entry is a manifest
// naming the product, the version, the moment after which it is no longer installed, and
// every file with its size, SHA-256 and whether it is a program to run. The whole archive is what the detached signature covers, so nothing in it
// is looked at before the signature has been checked.
#pragma once
#include "update/version.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvex::package {

// The manifest's name inside the archive; it is never unpacked into the program folder.
QString manifestName();
QString productName(); // "Korvex"

struct FileEntry {
    QString path; // relative, forward slashes
    QByteArray sha256;
    qint64 size = 0;
    bool executable = false;
};

struct Manifest {
    QString product;
    ProgramVersion version;
    // A signed package stays valid forever; its expiry keeps an old one (with a flaw fixed
    // since) from being served again to a player that has not updated yet.
    QDateTime expires; // UTC
    QList<FileEntry> files;

    QByteArray toJson() const;
    static std::optional<Manifest> fromJson(const QByteArray& json, QString* error);
};

// A relative path that stays inside the folder it is joined to: no root, no "..", no empty
// or "." parts, no backslashes or control characters.
bool isSafeRelativePath(const QString& path);

// How long a package is installed when its maker names no expiry.
constexpr int kDefaultValidDays = 180;

// Packs every regular file under `folder` (links and other kinds are left out) as `version`,
// valid until `expires` (invalid: kDefaultValidDays from now).
bool build(const QString& folder, const ProgramVersion& version, const QString& archivePath,
           QString* error, const QDateTime& expires = {});

// The manifest of an archive; null with `error` when the archive does not start with one.
std::optional<Manifest> readManifest(const QString& archivePath, QString* error);

// Unpacks the files the manifest names into `target` (created, must not exist yet). Any entry
// the manifest does not name, any kind but a plain file, a size or hash that differs, or a
// named file missing from the archive refuses the package. `onFile` hears of each file written.
bool unpack(const QString& archivePath, const Manifest& manifest, const QString& target,
            const std::function<void(const QString& path)>& onFile, QString* error);

// Reads every file the manifest names back from `folder` and compares size and hash.
bool verifyTree(const QString& folder, const Manifest& manifest, QString* error);

} // namespace korvex::package
