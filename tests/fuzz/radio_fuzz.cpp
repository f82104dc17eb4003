// Any bytes as a radio list, a catalogue answer or a directory playlist: nothing may crash,
// a station written back reads the same, and no category name from the service can make a
// request leave "/radio/".
#include "radio/catalogue_parse.cpp"
#include "radio/directory_playlist.cpp"
#include "radio/list_name.cpp"
#include "radio/radio_line.cpp"

#include "core/text_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = splitLines(decodeText(bytes).text);

    for (const QString& line : lines) {
        const RadioStation s = parseRadioLine(line);
        if (s.name.contains(u'|') || s.address.contains(u'|'))
            std::abort();
        const QString joined = radioLine(s.name, s.address);
        if (parseRadioLine(joined) != s)
            std::abort();
        if (listNameProblem(line).isEmpty() &&
            (line.contains(u'/') || line.contains(u'\\') || line == QLatin1String("..")))
            std::abort();
    }

    const bool complete = size == 0 || (data[0] & 1);
    for (const CatalogueCategory& c : parseCatalogueIndex(bytes, complete)) {
        const QString path = catalogueCategoryPath(c.file);
        if (!path.startsWith(QLatin1String("/radio/")) || path.indexOf(u'/', 7) >= 0 ||
            c.file == QLatin1String("..") || c.file == QLatin1String("."))
            std::abort();
    }
    for (const QString& line : parseCatalogueCategory(bytes, complete))
        if (parseRadioLine(line).address.isEmpty())
            std::abort();

    (void)stationFromDirectoryPlaylist(lines);
    return 0;
}
