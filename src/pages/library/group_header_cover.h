// The picture of a group's header: the embedded pictures of the group's first file, read in
// order so the last one that decodes is shown, as the header always did.
#pragma once
#include <QImage>
#include <QString>

namespace korvex {

// The last decodable picture embedded in the file (ID3v2, FLAC, MP4, Ogg, Opus, ASF,
// APE); null when there is none or the file cannot be read.
QImage lastEmbeddedPicture(const QString& path);

} // namespace korvex
