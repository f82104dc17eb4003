// Small video clips for the tests, made by the ffmpeg tool from its test sources.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex::test {

// Runs ffmpeg with `args` (no shell); true when it made `output`.
bool runFfmpeg(const QStringList& args, const QString& output);
// A clip of `seconds` of the moving test picture, 64 × 48.
bool makeTestClip(const QString& path, double seconds = 1.0);
// A 2-second 64 × 48 clip that is black for its first 0.1 s and white after.
bool makeBlackThenWhiteClip(const QString& path);

} // namespace korvex::test
