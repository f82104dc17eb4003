#include "playlists/library_services.h"

#include "library/bass_simple_tag.h"
#include "playlists/log.h"
#include "playlists/m3u_list.h"

namespace korvex {

TrackInfo readTrackInfo(const QString& path) {
    TBassTagStruct tag;
    TrackInfo info;
    if (readAudioTags(path, tag, TagDetail::Library) == FormatNone)
        return info;
    info.loaded = true;
    info.title = tag.Title;
    info.artist = tag.Artist;
    info.album = tag.Album;
    info.genre = tag.Genre;
    info.year = tag.Year;
    info.duration = static_cast<int>(tag.Duration);
    return info;
}

PlaylistServices libraryPlaylistServices(const FileTypeTests* tests) {
    PlaylistServices services;
    services.readTags = readTrackInfo;
    services.isAudio = [tests](const QString& p) { return tests->BassCheckFileExt(p); };
    services.isVideo = [tests](const QString& p) { return tests->videoCheckFileExt(p); };
    services.isMedia = [tests](const QString& p) { return tests->allcheckfileext(p); };
    return services;
}

void importM3uFromScan(PlaylistServices& services, const QString& m3uPath) {
    const QString name = playlistNameForFile(m3uPath);
    if (name.isEmpty() || services.store.exists(name))
        return;
    try {
        openfileM3Uwhensearhing(services, m3uPath);
    } catch (const M3UError& e) {
        qCWarning(lcPlaylists) << e.what();
    }
}

} // namespace korvex
