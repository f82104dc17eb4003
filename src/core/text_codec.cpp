/*
 * Turns the player's list files into strings and back. decodeText picks the encoding from a
 * byte-order mark, then tries strict UTF-8, and hands anything else to the process-wide legacy
 * code page through iconv. encodeText writes the matching mark back, so a list saved in the
 * encoding it was read in keeps its form. splitLines and joinLines split the text into lines and
 * join them again with CR LF.
 */
#include "core/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace korvex {
namespace {

std::mutex& codePageMutex() {
    static std::mutex m;
    return m;
}
// Function-local statics, so the name and its lock exist on first use whatever the static
// initialisation order.
QByteArray& codePageName() {
    static QByteArray name = QByteArrayLiteral("WINDOWS-1251");
    return name;
}

// One iconv conversion; invalid input units become `substitute` (already in target bytes).
QByteArray convert(const char* to, const char* from, const QByteArray& in, int unitSize,
                   const QByteArray& substitute) {
    iconv_t cd = iconv_open(to, from);
    // An unknown code page name makes iconv_open fail, and the empty result sends both callers to
    // their Latin-1 fallback.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    // Four output bytes per input byte is only a first guess. On E2BIG the buffer doubles, and dst
    // is rebuilt from the saved offset because resize may move the data.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // A result other than -1 means all the remaining input was converted.
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const auto used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: skip one unit of input and put the substitute in its place.
        const size_t skip = std::min<size_t>(static_cast<size_t>(unitSize), srcLeft);
        src += skip;
        srcLeft -= skip;
        // The substitute may not fit in the space that is left, so the buffer grows before it is
        // copied.
        if (dstLeft < static_cast<size_t>(substitute.size())) {
            const auto used = dst - out.data();
            out.resize(out.size() * 2 + substitute.size());
            dst = out.data() + used;
            dstLeft = static_cast<size_t>(out.size() - used);
        }
        memcpy(dst, substitute.constData(), static_cast<size_t>(substitute.size()));
        dst += substitute.size();
        dstLeft -= static_cast<size_t>(substitute.size());
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

QString fromUtf16(const char* data, qsizetype bytes, bool littleEndian) {
    // An odd trailing byte is dropped by the integer division: 5 bytes give 2 code units.
    const qsizetype units = bytes / 2;
    QString s(units, Qt::Uninitialized);
    auto* d = reinterpret_cast<char16_t*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        d[i] = static_cast<char16_t>(littleEndian ? (a | (b << 8)) : ((a << 8) | b));
    }
    return s;
}

// Writes each UTF-16 code unit as two bytes, surrogates included. U+0416 gives 16 04 little-endian
// and 04 16 big-endian.
QByteArray toUtf16(const QString& s, bool littleEndian) {
    QByteArray out(s.size() * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    const char16_t* d = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const unsigned u = d[i];
        p[2 * i] = static_cast<unsigned char>(littleEndian ? (u & 0xFF) : (u >> 8));
        p[2 * i + 1] = static_cast<unsigned char>(littleEndian ? (u >> 8) : (u & 0xFF));
    }
    return out;
}

// The mark has been taken off already: a second one is content and must stay.
QString fromUtf8Keeping(const char* data, qsizetype size) {
    // ConvertInitialBom keeps a leading U+FEFF in the text instead of removing it.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(QByteArrayView(data, size));
}

bool isValidUtf8(const QByteArray& bytes) {
    // The whole array is decoded in one call only so that hasError can be checked; the decoded
    // string is discarded.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = dec.decode(bytes);
    Q_UNUSED(ignored);
    return !dec.hasError();
}

} // namespace

QByteArray legacyCodePage() {
    // Returns a copy taken under the lock, so a conversion keeps one name even if
    // setLegacyCodePage runs meanwhile.
    std::lock_guard lock(codePageMutex());
    return codePageName();
}

void setLegacyCodePage(const QByteArray& name) {
    std::lock_guard lock(codePageMutex());
    codePageName() = name.isEmpty() ? QByteArrayLiteral("WINDOWS-1251") : name;
}

QString decodeLegacy(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const QByteArray cp = legacyCodePage();
    static const QByteArray replacement("\xFD\xFF", 2); // U+FFFD, little-endian
    const QByteArray utf16 = convert("UTF-16LE", cp.constData(), bytes, 1, replacement);
    if (utf16.isEmpty()) // unknown code page: keep the bytes as Latin-1 rather than lose them
        return QString::fromLatin1(bytes);
    return fromUtf16(utf16.constData(), utf16.size(), true);
}

QByteArray encodeLegacy(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray cp = legacyCodePage();
    // The text goes to iconv as UTF-16LE, so unitSize 2 skips one code unit for each one the code
    // page cannot hold and writes '?' in its place.
    const QByteArray out = convert(cp.constData(), "UTF-16LE", toUtf16(text, true), 2, "?");
    if (out.isEmpty())
        return text.toLatin1();
    return out;
}

DecodedText decodeText(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // The marks are tested before the UTF-8 check, the UTF-8 mark first, and they are not part of
    // the returned text. Example: FF FE 41 00 gives "A" as Utf16LE, while plain ASCII passes the
    // UTF-8 check and reports Utf8.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return {fromUtf8Keeping(bytes.constData() + 3, n - 3), TextEncoding::Utf8Bom};
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return {fromUtf16(bytes.constData() + 2, n - 2, true), TextEncoding::Utf16LE};
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return {fromUtf16(bytes.constData() + 2, n - 2, false), TextEncoding::Utf16BE};
    if (isValidUtf8(bytes))
        return {fromUtf8Keeping(bytes.constData(), n), TextEncoding::Utf8};
    return {decodeLegacy(bytes), TextEncoding::Legacy};
}

QByteArray encodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE") + toUtf16(text, true);
    case TextEncoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF") + toUtf16(text, false);
    case TextEncoding::Legacy:
        return encodeLegacy(text);
    }
    // Reached only for a value outside the enumerators.
    return text.toUtf8();
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    qsizetype start = 0;
    // Example: "a\r\nb\n\nc" gives a, b, an empty line and c. CR LF counts as one break, and the
    // text after the last break becomes a line only when it is not empty.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList& lines) {
    // Each line needs two extra characters for CR LF, so the reserve covers the whole result. For
    // example, a and b give "a\r\nb\r\n", which splitLines turns back into a and b.
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() + 2;
    QString out;
    out.reserve(total);
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace korvex
