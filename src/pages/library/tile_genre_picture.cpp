/*
 * Maps a genre name to a picture file under the program folder, falling back to the default tile
 * when the name is rejected or no such file exists.
 */
#include "pages/library/tile_genre_picture.h"

#include "core/program_folder.h"

#include <QFileInfo>

namespace korvex {
namespace {

bool safeFileName(const QString& name) {
    // A blank name, or one containing ".." anywhere as in "Rock..Pop", is turned down.
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

QString defaultTilePicturePath() {
    return ProgramFolder::file(QStringLiteral("zunosys/ruzedo_1927.bmp"));
}

QString genrePicturePath(const QString& genre) {
    if (safeFileName(genre)) {
        const QString path = ProgramFolder::file(QStringLiteral("zunosys/genart/") + genre + QStringLiteral(".bmp"));
        if (QFileInfo(path).isFile())
            return path;
    }
    return defaultTilePicturePath();
}

} // namespace korvex
