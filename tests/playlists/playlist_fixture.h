// A program folder with fake tags and file-type tests for the playlist tests: files are real
// (empty) files on disk, their tags come from a table.
#pragma once
#include "playlists/playlist_services.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace korvex::test {

class PlaylistFixture {
public:
    PlaylistFixture() {
        services.readTags = [this](const QString& path) { return tags.value(path); };
        const auto hasExt = [](const QString& path, std::initializer_list<const char*> exts) {
            for (const char* ext : exts)
                if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
                    return true;
            return false;
        };
        services.isAudio = [hasExt](const QString& p) { return hasExt(p, {".mp3", ".ogg", ".wav"}); };
        services.isVideo = [hasExt](const QString& p) { return hasExt(p, {".mp4", ".mkv"}); };
        services.isMedia = [hasExt](const QString& p) { return hasExt(p, {".mp3", ".ogg", ".wav", ".mp4", ".mkv"}); };
        services.text = [](int n) { return QStringLiteral("T%1").arg(n); };
    }

    // Creates an empty file (relative to the program folder) and returns its full path.
    QString touch(const QString& relative, const QByteArray& bytes = {}) {
        folder.write(relative, bytes);
        return folder.file(relative);
    }
    QString touchTagged(const QString& relative, const QString& title, const QString& artist, int seconds) {
        const QString path = touch(relative);
        TrackInfo info;
        info.loaded = true;
        info.title = title;
        info.artist = artist;
        info.album = QStringLiteral("Album");
        info.genre = QStringLiteral("Genre");
        info.year = QStringLiteral("2016");
        info.duration = seconds;
        tags.insert(path, info);
        return path;
    }
    QString playlistPath(const QString& name) const { return folder.file(QStringLiteral("PlayLists/") + name + QStringLiteral(".zpl")); }

    TempProgramFolder folder;
    QHash<QString, TrackInfo> tags;
    PlaylistServices services;
};

} // namespace korvex::test
