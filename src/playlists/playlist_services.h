// What the playlist features need from the rest of the program: the playlist store, the tag
// reader, the three file-type tests and the interface texts. The main window builds one from
// the library's reader and tests (libraryPlaylistServices); tests build one over fakes.
#pragma once
#include "core/lang/interface_texts.h"
#include "playlists/m3u_parse.h"
#include "playlists/playlist_line.h"
#include "playlists/playlist_store.h"

#include <functional>

namespace korvex {

// Interface texts the playlist features show or write.
namespace PlaylistText {
constexpr int DeleteCaption = 9;
constexpr int Unknown = 11;
constexpr int DeleteQuestion = 127;
constexpr int NewMusicPlaylist = 141;
constexpr int FileMissing = 208;
constexpr int StreamMarker = 268;
constexpr int NowPlayingEmpty = 289;
constexpr int AskPlaylistName = 296;
constexpr int VkDownloadsPlaylist = 347;
constexpr int NameExists = 359;
constexpr int ReplacePlaylist = 360;
} // namespace PlaylistText

struct PlaylistServices {
    PlaylistStore store;
    ReadTrackInfo readTags;      // empty: nothing can be analysed
    FileTypeTest isAudio;        // FileTypeTests::isAudioFile
    FileTypeTest isVideo;        // FileTypeTests::isVideoFile
    FileTypeTest isMedia;        // FileTypeTests::isMediaFile
    std::function<QString(int)> text;   // interface text by number; empty: the current language
    int maxLengthArtist = 20;

    TrackInfo tags(const QString& path) const { return readTags ? readTags(path) : TrackInfo{}; }
    QString interfaceText(int index) const { return text ? text(index) : itext(index); }
    M3UEnvironment m3uEnvironment() const {
        M3UEnvironment env = M3UEnvironment::local(readTags);
        if (isMedia)
            env.isMedia = isMedia;
        return env;
    }
    bool audio(const QString& p) const { return isAudio && isAudio(p); }
    bool video(const QString& p) const { return isVideo && isVideo(p); }
    bool media(const QString& p) const { return isMedia && isMedia(p); }
};

} // namespace korvex
