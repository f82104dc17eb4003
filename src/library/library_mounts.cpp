/*
 * Decides which library folders cannot be read now. A folder that is not a directory counts at
 * once. Otherwise the fstab and the mounts table are each read once and turned into lists of mount
 * points, and the folder counts when an fstab point other than "/" covers it but is not mounted.
 * An empty mounted list, as when the mounts table cannot be read, marks no existing folder.
 */
#include "library/library_mounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvex {
namespace {

// fstab and the mounts table write a space in a path as "\040" (octal escapes).
QString decodeOctal(const QString& field) {
    // Works on UTF-8 bytes, so an escape can produce one byte of a multi-byte character. Only a
    // backslash followed by three octal digits, the first at most 3, is decoded: "a\040b" becomes
    // "a b". Anything else is copied as it is; i + 3 < size keeps the digits in range.
    const QByteArray in = field.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] <= '3' && octal(in[i + 1]) && octal(in[i + 2]) &&
            octal(in[i + 3])) {
            out.append(static_cast<char>((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

QStringList pointsOf(const QString& text, bool fstab) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // In both formats the mount point is the second whitespace-separated field. In fstab,
        // entries with point "none" or type "swap" are skipped.
        const QStringList f = line.split(blanks);
        if (f.size() < 2)
            continue;
        if (fstab && (f[1] == QLatin1String("none") || f.value(2) == QLatin1String("swap")))
            continue;
        const QString point = QDir::cleanPath(decodeOctal(f[1]));
        // Points are cleaned and kept only when absolute.
        if (point.startsWith(u'/'))
            out.append(point);
    }
    return out;
}

QString readSmall(const QString& path) {
    QFile f(path);
    // Reads at most 1 MiB. An unreadable file gives empty text, and so no points.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(1 << 20)) : QString();
}

} // namespace

QStringList fstabMountPoints(const QString& fstabText) {
    return pointsOf(fstabText, true);
}

QStringList mountedPoints(const QString& mountsText) {
    return pointsOf(mountsText, false);
}

bool folderMountAbsent(const QString& folder, const QStringList& fstab, const QStringList& mounted) {
    const QString clean = QDir::cleanPath(folder);
    for (const QString& point : fstab) {
        // The root is skipped, since every path lies under it.
        if (point == QLatin1String("/"))
            continue;
        // Matches whole path components: "/mnt/usb" covers "/mnt/usb/music" but not "/mnt/usb2".
        const bool covers = clean == point || clean.startsWith(point + u'/');
        if (covers && !mounted.contains(point))
            return true;
    }
    return false;
}

QStringList unavailableLibraryFolders(const QStringList& folders) {
    QStringList out;
    QStringList fstab, mounted;
    bool tablesRead = false;
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            out.append(folder);
            continue;
        }
        if (!tablesRead) {
            fstab = fstabMountPoints(readSmall(QStringLiteral("/etc/fstab")));
            mounted = mountedPoints(readSmall(QStringLiteral("/proc/self/mounts")));
            tablesRead = true;
        }
        // When nothing is known to be mounted, no existing folder is judged absent.
        if (!mounted.isEmpty() && folderMountAbsent(folder, fstab, mounted))
            out.append(folder);
    }
    return out;
}

} // namespace korvex
