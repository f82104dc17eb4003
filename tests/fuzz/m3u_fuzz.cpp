// Any bytes read as an M3U list and as playlist lines: entries must be found without a crash
// and with the walk always moving on; a playlist line written back reads the same; a name made
// safe passes the name check.
#include "core/text_codec.h"
#include "playlists/m3u_parse.h"
#include "playlists/playlist_line.h"
#include "playlists/playlist_names.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = splitLines(decodeText(bytes).text);

    // A disk on which every other name exists, so both resolution roads run.
    M3UEnvironment env;
    env.fileExists = [](const QString& p) { return p.size() % 2 == 1; };
    env.readInfo = [](const QString& p) {
        TrackInfo info;
        info.loaded = p.size() % 3 != 0;
        info.title = p.right(5);
        info.artist = p.left(7);
        info.duration = static_cast<int>(p.size());
        return info;
    };
    env.driveRoot = [](const QString&) { return QStringLiteral("/media/usb"); };
    const QString listPath = size > 0 && (data[0] & 1) ? QStringLiteral("D:\\lists\\a.m3u")
                                                       : QStringLiteral("/media/usb/lists/a.m3u");
    int pos = 0;
    while (pos >= 0) {
        M3UEntry entry;
        int next = -1;
        const bool found = parseM3uEntry(lines, pos, listPath, 20, env, entry, next);
        if ((next != -1 && next <= pos) || (found && entry.path.isEmpty()))
            std::abort();
        pos = next;
    }
    (void)parseM3uBody(lines, QString(), 0, env);

    for (const QString& line : lines) {
        const PlaylistRow row = PlaylistRow::fromLine(line);
        if (PlaylistRow::fromLine(row.toLine()) != row)
            std::abort();
        const QString safe = sanitizePlaylistName(line);
        if (!safe.isEmpty() && checkPlaylistName(safe) != PlaylistNameCheck::Ok)
            std::abort();
        (void)relativeM3uPath(listPath, line);
    }
    return 0;
}
