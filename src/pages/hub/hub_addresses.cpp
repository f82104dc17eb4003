/*
 * Builds the hub's and external searches' addresses from configured base addresses. It appends a
 * path, a query of individually percent-encoded values and no fragment to each base, and it tests
 * addresses for the Google Play store and the radio directories. The bases are read once by
 * from(); every other function only combines them with the given text.
 */
#include "pages/hub/hub_addresses.h"

#include "online/service_config.h"

namespace korvex {
namespace {

QString encoded(const QString& value) {
    // UTF-8 percent-encoding with only letters, digits and "-._~" left as they are. "AC/DC & Co"
    // gives "AC%2FDC%20%26%20Co".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// `base` with `path` (under the base's own path) and a query already encoded.
QUrl at(const QUrl& base, const QString& path, const QString& encodedQuery = {}) {
    QUrl url = base;
    QString root = url.path(QUrl::FullyEncoded);
    while (root.endsWith(u'/'))
        root.chop(1);
    url.setPath(root + path, QUrl::StrictMode);
    // A null query removes any query the base carried. Otherwise the already-encoded query
    // replaces it. The fragment is always cleared, so youTubeTv() sets its own fragment
    // afterwards.
    if (encodedQuery.isNull())
        url.setQuery(QString());
    else
        url.setQuery(encodedQuery, QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool sameSite(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

} // namespace

HubAddresses HubAddresses::from(const ServiceConfig& config) {
    HubAddresses a;
    a.vendor = config.vendorBase();
    a.youTube = config.webAddress(QStringLiteral("Hub"), QStringLiteral("YouTube"));
    a.googlePlay = config.webAddress(QStringLiteral("Hub"), QStringLiteral("GooglePlay"));
    a.twitter = config.webAddress(QStringLiteral("Hub"), QStringLiteral("Twitter"));
    a.shoutcastHome = config.webAddress(QStringLiteral("Radio"), QStringLiteral("ShoutcastHome"));
    a.internetRadioHome =
        config.webAddress(QStringLiteral("Radio"), QStringLiteral("InternetRadioHome"));
    return a;
}

QUrl HubAddresses::vendorHub(const QString& language) const {
    // Language "eng" gives "<base path>/hub/eng". Encoding keeps a language containing "/" as one
    // path segment.
    return at(vendor, QStringLiteral("/hub/") + encoded(language));
}

QUrl HubAddresses::vendorHubQuiet(const QString& language) const {
    return at(vendor, QStringLiteral("/hub/rus/") + encoded(language));
}

QUrl HubAddresses::youTubeSearch(const QString& text) const {
    // "a b" gives "/results?search_query=a%20b".
    return at(youTube, QStringLiteral("/results"), QStringLiteral("search_query=") + encoded(text));
}

QUrl HubAddresses::youTubeTv() const {
    QUrl url = at(youTube, QStringLiteral("/tv"));
    url.setFragment(QStringLiteral("/browse-sets?c=FEwhat_to_watch"));
    return url;
}

QUrl HubAddresses::googlePlaySearch(const QString& artist, bool withLanguage) const {
    QString query = QStringLiteral("q=") + encoded(artist) + QStringLiteral("&c=music");
    if (withLanguage)
        query += QStringLiteral("&hl=");
    return at(googlePlay, QStringLiteral("/store/search"), query);
}

QUrl HubAddresses::twitterSearch(const QString& text) const {
    return at(twitter, QStringLiteral("/search"),
              QStringLiteral("q=") + encoded(text) + QStringLiteral("&src=typd"));
}

bool HubAddresses::isGooglePlay(const QUrl& address) const {
    if (!sameSite(address, googlePlay))
        return false;
    const QString path = address.path();
    // "/storefront" does not count: only "/store" itself or a path below "/store/" does.
    return path == u"/store" || path.startsWith(QLatin1String("/store/"));
}

bool HubAddresses::isRadioDirectory(const QUrl& address) const {
    // On the home page's site and under its path.
    const auto under = [&address](const QUrl& home) {
        // A plain prefix test on the home's path. A home whose path is empty matches every page of
        // its site, and an invalid home matches nothing.
        return sameSite(address, home) && address.path().startsWith(home.path());
    };
    return under(shoutcastHome) || under(internetRadioHome);
}

QUrl webSearchAddress(const QString& pattern, const QString& text) {
    const QUrl url(pattern.trimmed() + encoded(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url;
}

QString youTubeRowText(RowSource source, const QString& artist, const QString& title) {
    const QString a = artist.trimmed();
    const QString t = title.trimmed();
    if (a.isEmpty())
        return t;
    if (t.isEmpty())
        return a;
    // Library with "Queen" and "Innuendo" gives "Queen - Innuendo", while the other sources give
    // "Queen Innuendo". When both parts are blank, the result is empty.
    return a + (source == RowSource::Library ? QStringLiteral(" - ") : QStringLiteral(" ")) + t;
}

} // namespace korvex
