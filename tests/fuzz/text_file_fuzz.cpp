// Any bytes read as a line list: decoding, splitting and cutting fields must not crash, and a
// list decoded from its own encoding must come back the same.
#include "core/fields.h"
#include "core/ini_file.h"
#include "core/text_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DecodedText d = decodeText(bytes);
    const QStringList lines = splitLines(d.text);
    for (const QString& line : lines) {
        const QStringList fields = SplitFields(line);
        if (fields.size() != line.count(u'|') + 1)
            std::abort();
    }
    if (d.encoding == TextEncoding::Utf16LE || d.encoding == TextEncoding::Utf8Bom) {
        const DecodedText again = decodeText(encodeText(joinLines(lines), d.encoding));
        if (splitLines(again.text) != lines)
            std::abort();
    }
    IniFile ini;
    ini.parse(d.text);
    (void)ini.toBytes();
    return 0;
}
