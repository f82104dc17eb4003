/*
 * Carries files that arrive from outside into the now-playing list, the open playlist or the
 * playlist store. Single files become rows through the tag reader. A handed-in playlist is first
 * staged as a ".zpl" in the store's staging folder, opened and started from there, then copied
 * into the store, and the staged file is removed. Drops are dispatched by page, and the window is
 * reached only through the optional PlaylistUi hooks.
 */
#include "playlists/hand_in.h"

#include "core/fields.h"
#include "playlists/log.h"
#include "playlists/m3u_list.h"
#include "playlists/playlist_features.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

namespace {

QString durationText(const TrackInfo& info) {
    // Without loaded tags the duration column stays empty.
    return info.loaded ? VKtime(info.duration) : QString();
}

// The staged copy of a handed-in list: "PlayLists/temp/<name>.zpl".
QString stagedPath(const PlaylistStore& store, const QString& name) {
    return store.stagingFolder() + u'/' + name + QStringLiteral(".zpl");
}

void show(const PlaylistUi& ui, const QString& caption, const QString& text) {
    // A missing showMessage hook just drops the message.
    if (ui.showMessage)
        ui.showMessage(caption, text);
}

} // namespace

QString missingFileMessage(const PlaylistServices& services, const QString& path) {
    return services.interfaceText(PlaylistText::FileMissing) + QStringLiteral(": \n\"") +
           pathFileName(path) + u'"';
}

PlaylistRow nowPlayingRowForFile(const PlaylistServices& services, const QString& path) {
    const TrackInfo info = services.tags(path);
    PlaylistRow row;
    row.path = path;
    row.duration = durationText(info);
    // Tag columns are used only for non-video files whose tags loaded with a non-empty title;
    // otherwise the title is the base name and the artist stays empty.
    if (!services.video(path) && info.loaded && !info.title.isEmpty()) {
        row.title = info.title;
        row.artist = info.artist;
    } else {
        row.title = pathBaseName(path);
    }
    return row;
}

PlaylistRow dialogRowForFile(const PlaylistServices& services, const QString& path) {
    // Non-video files get buildPlaylistLine, the same line AddToList writes for the playlist
    // target.
    return services.video(path) ? videoDialogRow(path) : buildPlaylistLine(services, path);
}

void AddToList(const PlaylistServices& services, const QString& path, AddTarget target,
               NowPlayingList& nowPlaying, OpenPlaylist& openPlaylist) {
    if (target == AddTarget::Playlist) {
        openPlaylist.appendRows({buildPlaylistLine(services, path)});
        return;
    }
    const PlaylistRow row = nowPlayingRowForFile(services, path);
    nowPlaying.append(row.title, row.artist, row.duration, row.path);
}

bool playFromPlaylist(const PlaylistServices& services, const OpenPlaylist& openPlaylist, int row,
                      NowPlayingList& nowPlaying, const PlaylistUi& ui) {
    return playFromRows(services, openPlaylist.rows(), row, nowPlaying, ui);
}

bool playFromRows(const PlaylistServices& services, const QList<PlaylistRow>& rows, int row,
                  NowPlayingList& nowPlaying, const PlaylistUi& ui) {
    // An out-of-range row returns false before anything is touched.
    if (row < 0 || row >= rows.size())
        return false;
    const QString& path = rows[row].path;
    // A path containing "http" anywhere skips the existence check, so streams play without a local
    // file.
    if (!path.contains(QLatin1String("http")) && !QFileInfo::exists(path)) {
        show(ui, missingFileCaption(), missingFileMessage(services, path));
        return false;
    }
    // Only after the check does the whole row list replace the now-playing list, with the chosen
    // row playing.
    nowPlaying.replaceAndPlay(rows, row);
    return true;
}

OpenOutcome OpenFilefolder(PlaylistServices& services, const QString& path,
                           NowPlayingList& nowPlaying, OpenPlaylist& openPlaylist,
                           const PlaylistUi& ui) {
    // Files that are neither M3U nor ".zpl" take the single-file path: the now-playing list is
    // cleared, holds only this file and plays row 0.
    const bool m3u = isM3UFile(path);
    if (!m3u && !isZplFile(path)) {
        const PlaylistRow row = nowPlayingRowForFile(services, path);
        nowPlaying.clear();
        nowPlaying.append(row.title, row.artist, row.duration, row.path);
        nowPlaying.playRow(0);
        if (ui.showFolder)
            ui.showFolder(QFileInfo(path).absolutePath());
        return OpenOutcome::PlayedFile;
    }

    const QString name = playlistNameForFile(path);
    // An empty name leaves everything unchanged.
    if (name.isEmpty()) {
        qCWarning(lcPlaylists) << "no usable playlist name in" << path;
        return OpenOutcome::Failed;
    }
    PlaylistStore& store = services.store;
    // The staging folder is created first, since both list kinds write their staged copy into it.
    QDir().mkpath(store.stagingFolder());
    const QString staged = stagedPath(store, name);
    if (m3u) {
        // A missing list raises M3UError here, before anything is staged.
        if (!writePlaylistFile(staged, rowsFromM3U(services, path)))
            return OpenOutcome::Failed;
    } else if (!QFileInfo(path).isFile() || !replaceFileWithCopy(path, staged)) {
        // Reached when a ".zpl" is not a regular file or its copy into staging fails; nothing has
        // been opened yet.
        qCWarning(lcPlaylists) << "cannot stage" << path;
        return OpenOutcome::Failed;
    }

    openPlaylist.open(name, staged);
    if (ui.showOpenPlaylist)
        ui.showOpenPlaylist();
    // An empty list is shown, but nothing starts playing.
    if (!openPlaylist.rows().isEmpty())
        playFromPlaylist(services, openPlaylist, 0, nowPlaying, ui);

    // Take the staged list over into "PlayLists"; an existing playlist of that name is only
    // replaced when the user says so.
    bool kept = false;
    // A new name is copied in without asking. An existing one is replaced only when a confirm hook
    // exists and returns true, so without the hook the old playlist stays.
    if (!store.exists(name)) {
        kept = store.copyIn(staged, name) == StoreResult::Ok;
    } else if (ui.confirm && ui.confirm(services.interfaceText(PlaylistText::ReplacePlaylist))) {
        kept = store.copyIn(staged, name) == StoreResult::Ok;
    }
    // The staged file is removed whether or not it was kept.
    QFile::remove(staged);
    // The shown list must not keep writing into the staging folder: it follows its kept copy,
    // or, when the user kept the older playlist, edits stay in memory.
    openPlaylist.setPath(kept ? store.pathOf(name) : QString());
    if (ui.refreshGrid)
        ui.refreshGrid();
    // OpenedPlaylist is returned even when the copy into the store failed or was declined.
    return OpenOutcome::OpenedPlaylist;
}

DropResult WMDropFiles(PlaylistServices& services, const QStringList& paths,
                       const DropContext& context, NowPlayingList& nowPlaying,
                       OpenPlaylist& openPlaylist, const PlaylistUi& ui) {
    DropResult result;
    // On the now-playing page, media files are appended. On the library page, media goes to the
    // open playlist only while it is shown, and lists become new playlists only while the grid
    // shows. Drops on other pages are ignored.
    for (const QString& path : paths) {
        const bool media = services.media(path);
        if (context.page == DropContext::Page::NowPlaying) {
            if (media) {
                AddToList(services, path, AddTarget::Order, nowPlaying, openPlaylist);
                // The current index moves to each appended row, so after a multi-file drop it
                // points at the last one.
                nowPlaying.setCurrentIndex(nowPlaying.count() - 1);
                ++result.addedToNowPlaying;
            }
            continue;
        }
        if (context.page != DropContext::Page::Library)
            continue;
        if (media) {
            if (context.openPlaylistShown && openPlaylist.isOpen()) {
                AddToList(services, path, AddTarget::Playlist, nowPlaying, openPlaylist);
                ++result.addedToPlaylist;
            }
            continue;
        }
        // Non-media files that are neither M3U nor ".zpl" are skipped, as are all lists while the
        // grid is hidden.
        if (!context.playlistGridShown || (!isM3UFile(path) && !isZplFile(path)))
            continue;
        const QString name = playlistNameForFile(path);
        if (name.isEmpty())
            continue;
        // Each dropped list whose name is already stored shows the NameExists text and adds
        // nothing.
        if (services.store.exists(name)) {
            show(ui, QString(), services.interfaceText(PlaylistText::NameExists));
            continue;
        }
        StoreResult stored = StoreResult::Failed;
        // An M3UError from the M3U import is logged and leaves stored as Failed.
        try {
            stored = isM3UFile(path) ? openfileM3Uwhensearhing(services, path)
                                     : services.store.copyIn(path, name);
        } catch (const M3UError& e) {
            qCWarning(lcPlaylists) << e.what();
        }
        if (stored == StoreResult::Ok)
            result.playlistsAdded.append(name);
        // gridChanged is set for every list that reached the store, even a failed one, so the grid
        // refreshes after any attempt.
        result.gridChanged = true;
    }
    if (result.gridChanged && ui.refreshGrid)
        ui.refreshGrid();
    if (result.addedToPlaylist > 0) {
        // Playlist additions are saved once after the loop, not per file.
        openPlaylist.saveOpenPlaylist();
        if (ui.showOpenPlaylist)
            ui.showOpenPlaylist();
    }
    return result;
}

} // namespace korvex
