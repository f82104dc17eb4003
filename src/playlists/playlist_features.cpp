/*
 * Turns audio files, M3U lists and the now-playing list into playlist rows and writes them through
 * services.store. A local file becomes a row built from services.tags, and any path containing
 * "http" becomes a stream row carrying the stream marker text. M3U lists are converted row by row,
 * while ".zpl" files are copied in unchanged with store.copyIn. The library scan and the
 * file-dialog import both derive the playlist name with playlistNameForFile and skip or confirm
 * when that name already exists.
 */
#include "playlists/playlist_features.h"

#include "core/fields.h"
#include "core/settings.h"
#include "playlists/log.h"
#include "playlists/m3u_list.h"

#include <QDirIterator>
#include <QFileInfo>

namespace korvex {

namespace {

// An empty tag value becomes the "unknown" text.
QString orUnknown(const QString& value, const QString& unknown) {
    return value.isEmpty() ? unknown : value;
}

// The search is limited to the file-name part, so a dot in a folder name is ignored; "track.MP3"
// gives ".MP3", a name without a dot gives an empty string.
QString extensionOf(const QString& path) {
    const QString name = pathFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

PlaylistRow buildPlaylistLine(const QString& path, const TrackInfo& info, const QString& unknown) {
    // An unreadable file keeps only its file name as the title.
    if (!info.loaded)
        return {pathFileName(path), unknown, unknown, unknown, unknown, VKtime(0), path};
    PlaylistRow row;
    // Falls back to the file name with its extension when the tag title is empty; the path is not
    // passed through StripBar.
    row.title = StripBar(info.title.isEmpty() ? pathFileName(path) : info.title);
    row.artist = StripBar(orUnknown(info.artist, unknown));
    row.album = StripBar(orUnknown(info.album, unknown));
    row.genre = StripBar(orUnknown(info.genre, unknown));
    row.year = StripBar(orUnknown(info.year, unknown));
    row.duration = VKtime(info.duration);
    row.path = path;
    return row;
}

PlaylistRow buildPlaylistLine(const PlaylistServices& services, const QString& path) {
    return buildPlaylistLine(path, services.tags(path),
                             services.interfaceText(PlaylistText::Unknown));
}

bool isM3UFile(const QString& path) {
    const QString ext = extensionOf(path);
    return ext.compare(QLatin1String(".m3u"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String(".m3u8"), Qt::CaseInsensitive) == 0;
}

bool isZplFile(const QString& path) {
    return extensionOf(path).compare(QLatin1String(".zpl"), Qt::CaseInsensitive) == 0;
}

QString playlistNameForFile(const QString& path) {
    return sanitizePlaylistName(pathBaseName(path));
}

QList<PlaylistRow> rowsFromM3U(const PlaylistServices& services, const QString& m3uPath) {
    M3uList m3u(services.m3uEnvironment());
    m3u.MaxLengthArtist = services.maxLengthArtist;
    m3u.LoadFromFile(m3uPath);
    const QString marker = services.interfaceText(PlaylistText::StreamMarker);
    QList<PlaylistRow> rows;
    rows.reserve(m3u.count());
    for (int i = 0; i < m3u.count(); ++i) {
        const QString& path = m3u.Files()[i];
        // "http" anywhere in the path counts as an address, and it keeps the title given by the
        // M3U list.
        if (path.contains(QLatin1String("http")))
            rows.append(streamRow(m3u.Titles()[i], path, marker));
        else
            rows.append(buildPlaylistLine(services, path));
    }
    return rows;
}

StoreResult openfileM3Uwhensearhing(PlaylistServices& services, const QString& m3uPath) {
    if (!isM3UFile(m3uPath))
        return StoreResult::WrongType;
    const QString name = playlistNameForFile(m3uPath);
    if (name.isEmpty())
        return StoreResult::UnsafeName;
    // The name is checked for emptiness before the M3U file is read, so an unusable name leaves
    // the file unopened.
    return services.store.write(name, rowsFromM3U(services, m3uPath));
}

QStringList updatep3uplaylist(PlaylistServices& services, const QStringList& libraryFolders) {
    QStringList imported;
    for (const QString& folder : libraryFolders) {
        // Folders that are missing or are not directories are skipped silently.
        if (!QFileInfo(folder).isDir())
            continue;
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (isM3UFile(path) || isZplFile(path))
                files.append(path);
        }
        // Sorting makes the import order follow path order, so with two lists sharing a base name
        // the first in that order is tried first.
        files.sort();
        for (const QString& path : std::as_const(files)) {
            const QString name = playlistNameForFile(path);
            // A name already in the store is not touched, so existing playlists are never replaced
            // by this scan.
            if (name.isEmpty() || services.store.exists(name))
                continue;
            StoreResult result = StoreResult::Failed;
            // The exception is caught per file, so one failing list leaves result as Failed, keeps
            // it out of `imported`, and the walk continues.
            try {
                result = isM3UFile(path) ? openfileM3Uwhensearhing(services, path)
                                         : services.store.copyIn(path, name);
            } catch (const M3UError& e) {
                qCWarning(lcPlaylists) << e.what(); // removed while the walk ran
            }
            if (result == StoreResult::Ok)
                imported.append(name);
        }
    }
    return imported;
}

StoreResult importPlaylist(PlaylistServices& services, const QString& file,
                           const std::function<bool(const QString& question)>& confirmReplace) {
    // The type is checked before existence, so a missing ".txt" gives WrongType, not NotFound.
    const bool m3u = isM3UFile(file);
    if (!m3u && !isZplFile(file))
        return StoreResult::WrongType;
    if (!QFileInfo(file).isFile())
        return StoreResult::NotFound;
    const QString name = playlistNameForFile(file);
    if (name.isEmpty())
        return StoreResult::UnsafeName;
    // An existing name is replaced only when confirmReplace is set and returns true; no callback
    // counts as a refusal.
    if (services.store.exists(name) &&
        !(confirmReplace && confirmReplace(services.interfaceText(PlaylistText::ReplacePlaylist))))
        return StoreResult::Cancelled;
    return m3u ? openfileM3Uwhensearhing(services, file) : services.store.copyIn(file, name);
}

NewMusicOptions NewMusicOptions::fromSettings(const PositionalList& parmetr) {
    NewMusicOptions options;
    options.limitOn = parmetr.flag(Setting::LimitNewMusic);
    // A missing, zero or negative limit becomes 1.
    options.limit = std::max(1, parmetr.intValue(Setting::NewMusicLimit, 1));
    return options;
}

int addNewMusic(PlaylistServices& services, const QStringList& newAudioPaths,
                const NewMusicOptions& options) {
    const QString name =
        sanitizePlaylistName(services.interfaceText(PlaylistText::NewMusicPlaylist));
    if (name.isEmpty())
        return -1;
    PlaylistFile playlist = services.store.read(name);
    QSet<QString> known;
    for (const PlaylistRow& row : std::as_const(playlist.rows))
        known.insert(row.path);
    // Clamped again because NewMusicOptions may be built without fromSettings.
    const int limit = std::max(1, options.limit);
    int added = 0;
    for (const QString& path : newAudioPaths) {
        // Paths already present, or repeated within newAudioPaths, are skipped before the limit is
        // checked, so they never use up room.
        if (known.contains(path))
            continue;
        // The limit counts all lines, not just added ones: with 8 lines and limit 10 at most 2 are
        // added, with 12 lines none are added and none removed.
        if (options.limitOn && playlist.rows.size() >= limit)
            break;
        playlist.rows.append(buildPlaylistLine(services, path));
        known.insert(path);
        ++added;
    }
    // The write creates a missing playlist even when nothing was added; an existing one is
    // rewritten only when it grew, otherwise 0 is returned without writing.
    if (!services.store.exists(name) || added > 0) {
        if (services.store.write(name, playlist.rows) != StoreResult::Ok)
            return -1;
    }
    return added;
}

StoreResult saveNowPlayingAsPlaylist(PlaylistServices& services, const QStringList& nowPlayingPaths,
                                     const QString& name) {
    // An empty list is reported before an empty name.
    if (nowPlayingPaths.isEmpty())
        return StoreResult::NothingToSave;
    if (name.isEmpty())
        return StoreResult::EmptyName;
    if (checkPlaylistName(name) != PlaylistNameCheck::Ok)
        return StoreResult::UnsafeName;
    const QString marker = services.interfaceText(PlaylistText::StreamMarker);
    QList<PlaylistRow> rows;
    for (const QString& path : nowPlayingPaths) {
        // "cs3" is checked first, so such a path is left out even when it is an address.
        if (path.contains(QLatin1String("cs3")))
            continue;
        if (path.contains(QLatin1String("http")))
            rows.append(streamRow(path, path, marker));
        else
            rows.append(buildPlaylistLine(services, path));
    }
    return services.store.write(name, rows);
}

StoreResult addLinesToPlaylist(PlaylistStore& store, const QString& name,
                               const QList<PlaylistRow>& lines) {
    const QString current = store.existingName(name);
    if (current.isEmpty())
        return StoreResult::NotFound;
    const PlaylistFile playlist = store.read(current);
    // New lines come before the existing ones.
    return store.write(current, lines + playlist.rows);
}

} // namespace korvex
