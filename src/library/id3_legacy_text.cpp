#include "library/id3_legacy_text.h"

#include "core/text_codec.h"

#include <taglib/id3v2tag.h>

#include <algorithm>
#include <mutex>

namespace korvex {
namespace {

bool hasHighBytes(const char* begin, const char* end) {
    return std::any_of(begin, end, [](char c) { return (c & 0x80) != 0; });
}

bool hasHighBytes(const QByteArray& bytes) {
    return hasHighBytes(bytes.cbegin(), bytes.cend());
}

// True when every word that holds a letter outside ASCII is written in one script other than
// Latin, and at least one such word has two letters. Latin-1 text read through a Cyrillic code
// page fails this: "Café" turns into "Cafй", a word mixing scripts.
bool formsLegacyWords(const QString& text) {
    int words = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QChar::ReplacementCharacter)
            return false; // a byte the code page does not define
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool foreign = false;
        bool ascii = false;
        QChar::Script script = QChar::Script_Unknown;
        bool mixed = false;
        for (; end < n && text.at(end).isLetter(); ++end) {
            const QChar l = text.at(end);
            if (l.unicode() < 0x80) {
                ascii = true;
                continue;
            }
            foreign = true;
            if (script == QChar::Script_Unknown)
                script = l.script();
            else if (l.script() != script)
                mixed = true;
        }
        if (foreign) {
            if (ascii || mixed || script == QChar::Script_Latin || script == QChar::Script_Common ||
                script == QChar::Script_Inherited)
                return false;
            if (end - i >= 2)
                ++words;
        }
        i = end;
    }
    return words > 0;
}

class LegacyLatin1Handler : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        // Most frames are plain ASCII: checked in place, without a copy.
        if (!hasHighBytes(data.data(), data.data() + data.size()))
            return TagLib::String(data, TagLib::String::Latin1);
        const QString text = decodeId3Latin1(QByteArray(data.data(), static_cast<qsizetype>(data.size())));
        const QByteArray utf8 = text.toUtf8();
        return TagLib::String(utf8.constData(), TagLib::String::UTF8);
    }
};

} // namespace

QString decodeId3Latin1(const QByteArray& bytes) {
    if (!hasHighBytes(bytes))
        return QString::fromLatin1(bytes);
    const QString legacy = decodeLegacy(bytes);
    return formsLegacyWords(legacy) ? legacy : QString::fromLatin1(bytes);
}

void installLegacyId3v2Decoding() {
    static std::once_flag once;
    std::call_once(once, [] {
        static LegacyLatin1Handler handler;
        TagLib::ID3v2::Tag::setLatin1StringHandler(&handler);
    });
}

} // namespace korvex
