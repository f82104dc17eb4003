// Small real media files for the library tests: tones encoded by the ffmpeg command line,
// WAV files written by hand, and broken files of the kinds users' folders hold.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvex::test {

// Encodes `seconds` of a 440 Hz tone into `path`; the format follows the extension
// (.mp3 VBR with a Xing header, .flac, .ogg, .m4a, .wav). Extra ffmpeg output options may
// follow (metadata). False when ffmpeg failed.
bool makeTone(const QString& path, double seconds, const QStringList& extraArgs = {});

// A PCM WAV file of silence with an exact length (16-bit mono at `rate`).
QByteArray pcmWav(int rate, int frames);

// Writes bytes to a file, creating its folder.
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// Cuts a file to `fraction` of its size.
bool truncateTo(const QString& path, double fraction);

// Pseudo-random bytes (fixed seed): what noise saved under an audio name looks like.
QByteArray noise(int size, unsigned seed = 1);

} // namespace korvex::test
