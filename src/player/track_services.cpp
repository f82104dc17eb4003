/*
 * Builds the playlist services from the library's tag reader and file-type tests. readTrackInfo
 * copies TBassTag's fields into a TrackInfo, and the three file tests and the interface texts are
 * wrapped as callables.
 */
#include "player/track_services.h"

#include "core/lang/interface_texts.h"
#include "library/bass_simple_tag.h"

namespace korvex {

TrackInfo readTrackInfo(const QString& path) {
    TBassTag tag;
    TrackInfo info;
    if (!tag.LoadFile(path))
        return info;
    info.loaded = true;
    info.title = tag.tag.Title;
    info.artist = tag.tag.Artist;
    info.album = tag.tag.Album;
    info.genre = tag.tag.Genre;
    // Only the first four characters of the year tag are kept; a shorter year stays whole.
    info.year = tag.tag.Year.left(4);
    info.duration = static_cast<int>(tag.tag.Duration);
    return info;
}

PlaylistServices makePlaylistServices(const FileTypeTests& tests) {
    PlaylistServices s;
    s.readTags = readTrackInfo;
    s.isAudio = [tests](const QString& p) { return tests.BassCheckFileExt(p); };
    s.isVideo = [tests](const QString& p) { return tests.videoCheckFileExt(p); };
    s.isMedia = [tests](const QString& p) { return tests.allcheckfileext(p); };
    s.text = [](int n) { return itext(n); };
    return s;
}

} // namespace korvex
