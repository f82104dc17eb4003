// What the playlists need to know about one media file: the descriptive tags and the play
// length, plus the file-type tests. The tag reader and the tests live in the library folder;
// the playlists take them as functions so every builder can also run on a fake file system.
#pragma once
#include <QString>
#include <functional>

namespace korvex {

struct TrackInfo {
    bool loaded = false;   // the file could be analysed
    QString title;
    QString artist;
    QString album;
    QString genre;
    QString year;          // at most four characters
    int duration = 0;      // whole seconds

    // Title and artist both hold a non-blank character.
    bool tagExists() const { return !title.trimmed().isEmpty() && !artist.trimmed().isEmpty(); }
};

using ReadTrackInfo = std::function<TrackInfo(const QString& path)>;
using FileTypeTest = std::function<bool(const QString& path)>;

} // namespace korvex
