// Any bytes as a lyrics site's page (the first byte picks the site's rules): nothing may
// crash, and what comes out is tidy text: no blank line at either end or two in a row, no line
// with spaces at its edges.
#include "online/lyrics/lyrics_extract.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    if (size == 0)
        return 0;
    const LyricsSite site = (data[0] & 1) ? LyricsSite::Lyricsworld : LyricsSite::AzLyrics;
    const QByteArray html(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    const QByteArray charset = (data[0] & 2) ? QByteArray("windows-1251") : QByteArray();
    const QString text = extractLyrics(html, site, charset);
    if (text.isEmpty())
        return 0;
    const QStringList lines = text.split(u'\n');
    if (lines.front().isEmpty() || lines.back().isEmpty())
        std::abort();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l != l.trimmed())
            std::abort();
        if (l.isEmpty() && i > 0 && lines[i - 1].isEmpty())
            std::abort();
    }
    return 0;
}
