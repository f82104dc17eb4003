// Decoding and encoding of the player's line lists. A byte-order mark decides the encoding;
// without one, valid UTF-8 is UTF-8 and anything else is the legacy 8-bit code page.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvex {

enum class TextEncoding {
    Utf8,      // no byte-order mark (also plain ASCII)
    Utf8Bom,   // EF BB BF
    Utf16LE,   // FF FE
    Utf16BE,   // FE FF
    Legacy,    // the legacy 8-bit code page (see legacyCodePage)
};

// The legacy code page used for bytes that are neither marked nor valid UTF-8.
// Default "WINDOWS-1251"; any name iconv knows.
QByteArray legacyCodePage();
void setLegacyCodePage(const QByteArray& name);

// Bytes of one encoding's text to a string and back. Legacy bytes that the code page does
// not define become U+FFFD; characters it cannot hold are written as '?'.
QString decodeLegacy(const QByteArray& bytes);
QByteArray encodeLegacy(const QString& text);

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Detects the encoding by the byte-order mark and decodes the text after it. A UTF-16 text
// with an odd number of bytes loses its incomplete last byte.
DecodedText decodeText(const QByteArray& bytes);
// The bytes of a text in an encoding, with the byte-order mark that encoding carries.
QByteArray encodeText(const QString& text, TextEncoding encoding);

// Cuts a text into lines at CR LF, LF or a lone CR. A final line ending does not start
// another line; an empty text has no lines.
QStringList splitLines(const QString& text);
// Joins lines, each followed by CR LF.
QString joinLines(const QStringList& lines);

} // namespace korvex
