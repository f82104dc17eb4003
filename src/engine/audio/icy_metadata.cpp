/*
 * Parses ICY metadata text from internet radio. parseIcyMetadata splits a byte string into
 * key/value pairs, and streamTitleOf takes only the StreamTitle value out of UTF-16 text. The two
 * functions share no state.
 */
#include "engine/audio/icy_metadata.h"

namespace korvex::audio {

std::map<std::string, std::string> parseIcyMetadata(const std::string& text) {
    std::map<std::string, std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eq = text.find("='", pos);
        if (eq == std::string::npos)
            break;
        std::string key = text.substr(pos, eq - pos);
        std::size_t end = text.find("';", eq + 2);
        std::size_t next = 0;
        if (end == std::string::npos) {
            // With no "';" left, the value runs to the last quote in the text, so "a='it's'" gives
            // "it's". If that last quote is the opening one, the rest of the text is taken.
            end = text.rfind('\'');
            if (end == std::string::npos || end < eq + 2)
                end = text.size();
            next = text.size();
        } else {
            next = end + 2;
        }
        // A repeated key keeps the value that comes last.
        out[key] = text.substr(eq + 2, end - (eq + 2));
        pos = next;
        // Skips the spaces and NUL padding between pairs.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\0'))
            ++pos;
    }
    return out;
}

bool streamTitleOf(const std::u16string& text, std::u16string& title) {
    const std::u16string key = u"StreamTitle=";
    const std::size_t at = text.find(key);
    if (at == std::u16string::npos)
        return false;
    std::size_t start = at + key.size();
    if (start < text.size() && text[start] == u'\'')
        ++start;
    // The title ends at the quote of the first "';" after it, so a title may hold ';' and
    // the key may stand anywhere in the text.
    std::size_t end = text.find(u"';", start);
    if (end == std::u16string::npos) {
        // With no "';", the first ';' or the end of the text closes the title, and a quote just
        // before it is dropped: "StreamTitle='Song'" gives "Song".
        end = text.find(u';', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start && text[end - 1] == u'\'')
            --end;
    }
    title = text.substr(start, end - start);
    return true;
}

} // namespace korvex::audio
