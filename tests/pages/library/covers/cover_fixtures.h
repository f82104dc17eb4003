// Audio files with and without embedded covers, made at test time with ffmpeg and TagLib.
#pragma once
#include <QColor>
#include <QImage>
#include <QString>

namespace korvex::test {

bool haveFfmpeg();

// A plain picture of one colour, for telling covers apart after scaling and JPEG.
QImage colourPicture(const QColor& colour, QSize size = {300, 200});

// A short tone encoded by ffmpeg into the container its suffix names (mp3, flac, m4a, ogg),
// with `cover` attached as the front cover (ffmpeg's attached picture; for Ogg a
// METADATA_BLOCK_PICTURE written with TagLib) unless it is null. `format` is the picture's
// encoding ("JPG" or "PNG").
bool makeAudio(const QString& path, const QImage& cover = {}, const char* format = "JPG");

// True when `img` is close to `colour` at its centre (JPEG and scaling blur the exact value).
bool centreIs(const QImage& img, const QColor& colour);

} // namespace korvex::test
