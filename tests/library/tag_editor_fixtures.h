// Media for the tag editor's tests: encoded tones of every kind the editor writes, a Monkey's
// Audio file built by hand (ffmpeg only decodes that kind), and small pictures.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvex::test {

struct TaggedKind {
    const char* name;      // file name in the test folder; the extension picks the kind
    QStringList ffmpegArgs; // codec options; empty for the hand-built kinds
};

// The kinds of the round trip: MP3 with ID3v2.3, MP3 with ID3v2.4 and ID3v1, FLAC, Ogg
// Vorbis, Opus, M4A, WMA, WAV, Monkey's Audio, WavPack.
QList<TaggedKind> taggedKinds();

// Writes one second of a tone in that kind. False when the encoder failed.
bool makeTaggedFile(const QString& path, const TaggedKind& kind, double seconds = 1.0);

// A Monkey's Audio file header with a little frame data: enough for a tag library.
QByteArray monkeysAudioFile(int seconds);

// A PNG of the given size with a palette (bit depth 8) or true colour, and a JPEG.
QByteArray pngPicture(int width, int height, bool palette);
QByteArray jpegPicture(int width, int height, int quality = 90);

} // namespace korvex::test
