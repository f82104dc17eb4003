// Short spellings of UTF-8 literals for the playlist tests (the build forbids implicit casts).
#pragma once
#include "playlists/playlist_line.h"

#include <QStringList>
#include <initializer_list>

namespace korvex::test {

// Every char* literal in the tests goes through here as UTF-8, so non-ASCII titles keep their
// characters.
inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }

inline QStringList L(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// The path is taken as a QString so that built paths, such as fixture files, can be passed
// directly. The fields follow the row's order, from title to path.
inline PlaylistRow R(const char* title, const char* artist, const char* album, const char* genre,
                     const char* year, const char* duration, const QString& path) {
    return {S(title), S(artist), S(album), S(genre), S(year), S(duration), path};
}
// The all-literal form turns the path into a QString and hands the work to the overload above.
inline PlaylistRow R(const char* title, const char* artist, const char* album, const char* genre,
                     const char* year, const char* duration, const char* path) {
    return R(title, artist, album, genre, year, duration, S(path));
}

} // namespace korvex::test
