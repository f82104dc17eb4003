// Opening files the user names (hand-ins, drops, playlist rows, lists) without hanging on them.
//
// A FIFO, a terminal or another device carrying a music file's name blocks open(2) or read(2)
// forever; on the window's thread that freezes the player. Every local open of outside names
// goes through here: only regular files (symbolic links followed) are opened, and the open
// itself never waits.
#pragma once
#include <QFile>
#include <QString>

namespace korvex {

// True for an existing regular file (or a link to one). Looks, never opens.
bool isRegularFile(const QString& path);

// Opens `file` (by its fileName()) read-only when it is a regular file, without blocking on a
// FIFO or device; false otherwise, and `error` (optional) says why. Qt resource paths (":/…")
// open as they are. `extra` adds flags such as QIODevice::Unbuffered.
bool openRegularFile(QFile& file, QIODevice::OpenMode extra = {}, QString* error = nullptr);

// The whole of a regular file of at most `maxBytes`; false (and `error`) for anything else: a
// special file, an unreadable one, or one larger than the cap, which is refused before a byte
// of it is read.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out, QString* error = nullptr);

// The cap for text lists (playlists, station lists, M3U lists, settings files): far above any
// real list (100 000 rows are some 30 MB), far below what would exhaust memory.
constexpr qint64 kMaxTextFileBytes = 256LL * 1024 * 1024;

} // namespace korvex
