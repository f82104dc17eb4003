// Desktop links to an album or an artist: a launcher on the user's desktop that starts the
// player with the start code "04" (album) or "05" (artist) and the group name, whose spaces
// travel as "|" so the name stays one argument.
#pragma once
#include <QString>

namespace korvex {

enum class LinkKind { Album, Artist };

// "04" for albums, "05" for artists.
QString linkStartCode(LinkKind kind);
// Every space replaced by "|", and back.
QString encodeLinkName(const QString& name);
QString decodeLinkName(const QString& encoded);

// The launcher text: its Exec line starts `executable` with the start code and the encoded
// name, each quoted as desktop entries require.
QByteArray desktopLinkEntry(const QString& executable, LinkKind kind, const QString& groupName);

// The file the link is written to in `desktopFolder`: the group name made safe as a file
// name, then ".desktop"; when that exists, "name(1).desktop", "name(2).desktop" and so on.
QString desktopLinkPath(const QString& desktopFolder, const QString& groupName);

// Writes the launcher and marks it executable. Returns the file written, or an empty string
// when it could not be written (no desktop folder, disk refused).
QString createDesktopLink(const QString& desktopFolder, const QString& executable, LinkKind kind,
                          const QString& groupName);

} // namespace korvex
