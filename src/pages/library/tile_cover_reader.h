// Reads the embedded cover picture of an audio file for the library grid's tiles. Safe to call
// from several threads at once: every call opens its own TagLib file.
#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace korvex {

// The encoded bytes of the file's cover: the front cover when the file names one, else its
// first picture that decodes. Empty when the file has none, is missing or cannot be parsed.
// Covers: ID3v2 APIC (MP3, WAV, AIFF, FLAC), FLAC pictures, MP4 "covr", Ogg
// METADATA_BLOCK_PICTURE (Vorbis, Opus, Ogg FLAC, Speex), ASF WM/Picture, APE "Cover Art".
QByteArray embeddedCoverBytes(const QString& path);

// Decodes picture bytes scaled to fit `box` (aspect kept, never enlarged). JPEGs are decoded
// at reduced size straight away, which is what keeps big covers cheap. Null on bad bytes.
QImage decodeScaled(const QByteArray& bytes, QSize box);

// The same for a picture file on disk (the genre pictures).
QImage readScaled(const QString& path, QSize box);

} // namespace korvex
