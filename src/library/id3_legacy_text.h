// ID3v2 text frames marked Latin-1 that old Windows taggers filled with bytes of the legacy
// code page (most often Cyrillic). Such text is read through the legacy code page when its
// high bytes make words of one non-Latin script there, and as Latin-1 otherwise.
#pragma once
#include <QByteArray>
#include <QString>

namespace korvex {

// The text of a frame marked Latin-1.
QString decodeId3Latin1(const QByteArray& bytes);

// Installs decodeId3Latin1 as TagLib's reader of Latin-1 ID3v2 text (process-wide;
// idempotent). TagLib writes text that Latin-1 cannot hold as UTF-16 (ID3v2.3) or UTF-8
// (ID3v2.4), so a frame read this way goes back in a Unicode encoding.
void installLegacyId3v2Decoding();

} // namespace korvex
