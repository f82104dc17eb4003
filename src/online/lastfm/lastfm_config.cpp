/*
 * Builds the Last.fm and ListenBrainz settings from the service configuration and turns them into
 * request addresses. from reads the "LastFm" and "ListenBrainz" sections, and isSetUp accepts a
 * valid API base with a key of exactly 32 hex digits. methodUrl assembles a call's query by hand,
 * percent-encoding each piece on its own; signature computes the md5 api_sig; webUrl and url place
 * a path under a base address through joined.
 */
#include "online/lastfm/lastfm_config.h"

#include "online/service_config.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace korvex {

namespace {

// toPercentEncoding leaves only unreserved characters as written, so an '&', '=' or '+' inside a
// value cannot split or change the query.
QString encoded(const QString& v) {
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}

// `base` with `path` joined to its path by exactly one slash; no query, no fragment.
QUrl joined(QUrl base, const QString& path) {
    // The path is read fully encoded and set back in StrictMode, so escapes the caller wrote
    // survive. For example, base path "/api//" with path "/x/y" gives "/api/x/y", and an empty
    // path gives "/api/".
    QString p = base.path(QUrl::FullyEncoded);
    while (p.endsWith(u'/'))
        p.chop(1);
    QString tail = path;
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    base.setPath(tail.isEmpty() ? p + u'/' : p + u'/' + tail, QUrl::StrictMode);
    base.setQuery(QString());
    base.setFragment(QString());
    return base;
}

} // namespace

LastFmConfig LastFmConfig::from(const ServiceConfig& config) {
    const QString section = QStringLiteral("LastFm");
    LastFmConfig c;
    c.apiBase = config.webAddress(section, QStringLiteral("ApiBase"));
    c.apiKey = config.value(section, QStringLiteral("ApiKey")).trimmed();
    c.apiSecret = config.value(section, QStringLiteral("ApiSecret")).trimmed();
    c.webBase = config.webAddress(section, QStringLiteral("WebBase"));
    c.transferTimeoutMs = config.transferTimeoutMs();
    return c;
}

bool LastFmConfig::isSetUp() const {
    // The anchors make the whole key match, so a 33-digit key or one with surrounding text fails.
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return apiBase.isValid() && hex32.match(apiKey).hasMatch();
}

QUrl LastFmConfig::methodUrl(const QString& method, const QList<QPair<QString, QString>>& params) const {
    QUrl url = apiBase;
    // Order: method first, then the parameters as given, then api_key last.
    QString query = QStringLiteral("method=") + encoded(method);
    for (const auto& [name, value] : params)
        query += u'&' + encoded(name) + u'=' + encoded(value);
    query += QStringLiteral("&api_key=") + encoded(apiKey);
    url.setQuery(query, QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

QString LastFmConfig::signature(const QList<QPair<QString, QString>>& params) const {
    // "format" and "callback" are dropped before sorting. The sort is by the UTF-8 bytes of each
    // name, and it is stable, so repeated names keep their given order.
    QList<QPair<QString, QString>> sorted;
    for (const auto& p : params)
        if (p.first != u"format" && p.first != u"callback")
            sorted.append(p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.toUtf8() < b.first.toUtf8();
    });
    QByteArray text;
    // For example, ("method","x") and ("api_key","k") sort to "api_keykmethodx", and the secret is
    // appended after that.
    for (const auto& [name, value] : sorted)
        text += name.toUtf8() + value.toUtf8();
    text += apiSecret.toUtf8();
    // toHex gives 32 lowercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QUrl LastFmConfig::webUrl(const QString& path) const {
    return joined(webBase, path);
}

ListenBrainzConfig ListenBrainzConfig::from(const ServiceConfig& config) {
    ListenBrainzConfig c;
    c.apiBase = config.webAddress(QStringLiteral("ListenBrainz"), QStringLiteral("ApiBase"));
    c.transferTimeoutMs = config.transferTimeoutMs();
    return c;
}

QUrl ListenBrainzConfig::url(const QString& path) const {
    return joined(apiBase, path);
}

} // namespace korvex
