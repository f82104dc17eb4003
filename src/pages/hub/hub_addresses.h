// The addresses the hub and the external searches open: the vendor's hub page, YouTube's
// results and TV pages, Google Play's store search, Twitter's search, the user's web-search
// pattern, and the tests that tell a Google Play or radio-directory page by its address.
// Every value that goes into an address is percent-encoded on its own (UTF-8), so a title
// with "&", "=", "#" or "+" stays one value. The hosts come from "zunosys/services.ini".
#pragma once
#include <QString>
#include <QUrl>

namespace korvex {

class ServiceConfig;

struct HubAddresses {
    QUrl vendor;            // [Vendor] BaseUrl
    QUrl youTube;           // [Hub] YouTube
    QUrl googlePlay;        // [Hub] GooglePlay
    QUrl twitter;           // [Hub] Twitter
    QUrl shoutcastHome;     // [Radio] ShoutcastHome
    QUrl internetRadioHome; // [Radio] InternetRadioHome

    static HubAddresses from(const ServiceConfig& config);

    // The vendor's hub page in the language of folder `language` ("/hub/eng").
    QUrl vendorHub(const QString& language) const;
    // The page the hub is sent to when the player starts a stream ("/hub/rus/eng").
    QUrl vendorHubQuiet(const QString& language) const;
    // "/results?search_query=<text>".
    QUrl youTubeSearch(const QString& text) const;
    // "/tv#/browse-sets?c=FEwhat_to_watch".
    QUrl youTubeTv() const;
    // "/store/search?q=<artist>&c=music&hl=" (the artist links leave "hl" out).
    QUrl googlePlaySearch(const QString& artist, bool withLanguage = true) const;
    // "/search?q=<text>&src=typd".
    QUrl twitterSearch(const QString& text) const;

    // A Google Play store page (its scheme, host and a path under "/store").
    bool isGooglePlay(const QUrl& address) const;
    // A page of SHOUTcast or Internet-Radio: the home page's scheme, host and port, and a path
    // under the home page's.
    bool isRadioDirectory(const QUrl& address) const;
};

// A web search: the user's pattern (an address ending where the search words go) followed by
// `text` percent-encoded. An invalid result, or one that is not http or https, is empty.
QUrl webSearchAddress(const QString& pattern, const QString& text);

// The YouTube search text of a row: "artist - title" for the library's songs, "artist title"
// for the now-playing and VK lists; a missing part leaves no stray separator.
enum class RowSource { Library, NowPlaying, Vk };
QString youTubeRowText(RowSource source, const QString& artist, const QString& title);

} // namespace korvex
