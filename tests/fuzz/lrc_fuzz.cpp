// Any bytes as an LRC file: nothing may crash, the timed lines come in time order from zero
// on, and the line shown at each line's time is that line or a later one of the same time.
#include "library/lrc_lyrics.h"

#include "core/text_codec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Lyrics lyrics = parseLrc(decodeText(bytes).text);
    const QList<LyricLine>& t = lyrics.timed;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].ms < 0 || (i > 0 && t[i].ms < t[i - 1].ms))
            std::abort();
        const int at = lyricLineAt(t, t[i].ms);
        if (at < i || t[at].ms != t[i].ms)
            std::abort();
    }
    if (!t.isEmpty() && lyricLineAt(t, t.front().ms - 1) != -1)
        std::abort();
    return 0;
}
