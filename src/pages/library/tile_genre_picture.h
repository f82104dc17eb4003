// Where the picture of a genre tile comes from.
#pragma once
#include <QString>

namespace korvex {

// "zunosys/genart/<genre>.bmp" of the program folder when that file exists, else the default
// tile "zunosys/ruzedo_1927.bmp". A genre name is outside input (file tags): one that could
// reach outside the genre folder (a slash, a backslash, "..", a colon, a control character)
// takes the default.
QString genrePicturePath(const QString& genre);

// The default tile picture of the program folder.
QString defaultTilePicturePath();

} // namespace korvex
