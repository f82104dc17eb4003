// Whether a library folder can be read now. A drive that is out leaves either no folder at
// all or, where the system's table of file systems names its mount point, an empty folder
// that looks like a library emptied by the user; a scan must tell the two apart.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The mount points of an fstab text (swap and "none" left out, "\040" and the like decoded).
QStringList fstabMountPoints(const QString& fstabText);
// The mount points of a mounts table ("/proc/self/mounts"), decoded the same way.
QStringList mountedPoints(const QString& mountsText);

// Whether a mount point in `fstab` at or above `folder` is not mounted now.
bool folderMountAbsent(const QString& folder, const QStringList& fstab, const QStringList& mounted);

// The library folders of `folders` that cannot be read now: missing, or on a file system of
// the table that is not mounted. Reads "/etc/fstab" and "/proc/self/mounts".
QStringList unavailableLibraryFolders(const QStringList& folders);

} // namespace korvex
