// The Lyrics3 v2 block some MP3 files carry between the audio and the ID3v1 tag.
#pragma once
#include <QString>

namespace korvex {

// The block's title field ("ETT"), or an empty text when the file has no such block.
QString readLyrics3Title(const QString& path);

} // namespace korvex
