// The two lyrics sites of the lyrics window: their search addresses (configuration, section
// [Lyrics] of "zunosys/services.ini") and how a lyrics page of each is told by its address.
#pragma once
#include <QString>
#include <QUrl>

namespace korvex {

class ServiceConfig;

enum class LyricsSite {
    AzLyrics,    // marker "az", key AzSearch
    Lyricsworld, // marker "lw", key LwSearch; Russian lyrics
};

// "az" or "lw".
QString lyricsSiteMarker(LyricsSite site);

// The site's search page for `words`: the configured search address with the query value "q"
// set to the words, percent-encoded as one value (so "&", "+", "#" and "%" stay words).
QUrl lyricsSearchUrl(const ServiceConfig& config, LyricsSite site, const QString& words);

// Whether `url` is a lyrics page of the site: an http or https address whose text contains
// "/lyrics/" (AZLyrics) or ".html" (Lyricsworld).
bool isLyricsPageUrl(LyricsSite site, const QUrl& url);

} // namespace korvex
