/*
 * Maps each of the two sites to its marker, builds its search address from the [Lyrics] keys of
 * the service configuration, and tells its lyrics pages by a substring of the address.
 */
#include "online/lyrics/lyrics_site.h"

#include "online/network_access.h"
#include "online/service_config.h"

namespace korvex {

QString lyricsSiteMarker(LyricsSite site) {
    return site == LyricsSite::AzLyrics ? QStringLiteral("az") : QStringLiteral("lw");
}

QUrl lyricsSearchUrl(const ServiceConfig& config, LyricsSite site, const QString& words) {
    const QString key =
        site == LyricsSite::AzLyrics ? QStringLiteral("AzSearch") : QStringLiteral("LwSearch");
    QUrl url = config.webAddress(QStringLiteral("Lyrics"), key);
    if (!url.isValid())
        return {};
    // The words are encoded as one value, so a query of "rock & roll" becomes "rock%20%26%20roll"
    // and cannot split into a second parameter.
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(words));
    QString query = url.query(QUrl::FullyEncoded);
    // A configured query such as "p=1" is kept and becomes "p=1&q=…".
    if (!query.isEmpty())
        query += u'&';
    // StrictMode takes the text as already encoded, so it is not encoded a second time.
    url.setQuery(query + QStringLiteral("q=") + value, QUrl::StrictMode);
    return url;
}

bool isLyricsPageUrl(LyricsSite site, const QUrl& url) {
    if (!isWebUrl(url))
        return false;
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.contains(site == LyricsSite::AzLyrics ? QLatin1String("/lyrics/")
                                                      : QLatin1String(".html"));
}

} // namespace korvex
