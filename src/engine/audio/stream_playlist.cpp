/*
 * Checks station addresses against a short list of network schemes and pulls the first absolute
 * address out of a PLS or M3U body. One scheme parser serves both checks, and the nested check
 * unwraps FFmpeg's crypto forms before handing over to the plain one.
 */
#include "engine/audio/stream_playlist.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace korvex::audio {

namespace {
std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
bool isAddress(const std::string& s) { return s.find("://") != std::string::npos; }
} // namespace

namespace {
// The scheme of an address, lower case; empty when it has none.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    // No colon, or a colon in first place, means no scheme.
    if (colon == std::string::npos || colon == 0)
        return {};
    const std::string scheme = url.substr(0, colon);
    const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    // A path such as "C:\x" yields the scheme "c", which no check accepts.
    return valid ? lower(scheme) : std::string();
}
} // namespace

bool isStreamAddressAllowed(const std::string& url) {
    const std::string scheme = schemeOf(url);
    // The scheme must be followed directly by "://", so "http:foo" fails.
    return (scheme == "http" || scheme == "https" || scheme == "mmsh") &&
           url.compare(scheme.size(), 3, "://") == 0;
}

bool isNestedStreamAddressAllowed(const std::string& url) {
    if (isStreamAddressAllowed(url))
        return true;
    const std::string scheme = schemeOf(url);
    if (scheme == "crypto+http" || scheme == "crypto+https")
        return isStreamAddressAllowed(url.substr(std::string("crypto+").size()));
    if (scheme == "crypto")
        return isStreamAddressAllowed(url.substr(std::string("crypto:").size()));
    return false;
}

bool namesPlaylist(const std::string& url) {
    // Query and fragment are cut first, so "list.PLS?x=1" still counts.
    std::string path = lower(url.substr(0, url.find_first_of("?#")));
    const auto ends = [&path](const char* ext) {
        const std::string e(ext);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".pls") || ends(".m3u");
}

std::string firstPlaylistEntry(const std::string& body) {
    std::istringstream in(body);
    std::string line;
    // The PLS header is looked for only in the first 64 characters.
    const bool pls = lower(body.substr(0, 64)).find("[playlist]") != std::string::npos;
    while (std::getline(in, line)) {
        line = trim(line);
        // M3U directives such as #EXTINF are skipped as comments.
        if (line.empty() || line[0] == '#')
            continue;
        if (pls) {
            const std::string l = lower(line);
            // Entries are taken in the order they appear, not by their number; values without
            // "://" are passed over.
            if (l.rfind("file", 0) != 0)
                continue;
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string value = trim(line.substr(eq + 1));
            if (isAddress(value))
                return value;
        } else if (isAddress(line)) {
            return line;
        }
    }
    return {};
}

} // namespace korvex::audio
