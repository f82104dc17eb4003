/*
 * Reads the "VK" section of the service configuration into a VkConfig and derives the two
 * addresses built from it: the endpoint of one API method, and the authorisation page with its
 * query.
 */
#include "online/vk/vk_config.h"

#include "online/service_config.h"

#include <QUrlQuery>

namespace korvex {

VkConfig VkConfig::from(const ServiceConfig& config) {
    const QString section = QStringLiteral("VK");
    VkConfig c;
    c.appId = config.value(section, QStringLiteral("AppId")).trimmed();
    c.authorizeUrl = config.webAddress(section, QStringLiteral("AuthorizeUrl"));
    c.redirectUrl = config.webAddress(section, QStringLiteral("RedirectUrl"));
    c.apiBase = config.webAddress(section, QStringLiteral("ApiBase"));
    // The application id and the version are trimmed of surrounding blanks, and the version is
    // given "5.53" as its default.
    c.apiVersion = config.value(section, QStringLiteral("ApiVersion"), QStringLiteral("5.53")).trimmed();
    c.webHome = config.webAddress(section, QStringLiteral("WebHome"));
    c.transferTimeoutMs = config.transferTimeoutMs();
    return c;
}

QUrl VkConfig::methodUrl(const QString& method) const {
    QUrl url = apiBase;
    QString path = url.path(QUrl::FullyEncoded);
    // Trailing slashes are dropped so that exactly one slash comes before the method: a base path
    // "/api/" and the method "users.get" give "/api/users.get".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(method)), QUrl::StrictMode);
    // Any query or fragment of the base is cleared, so the call's own parameters make up the whole
    // query.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl VkConfig::signInUrl() const {
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QUrl url = authorizeUrl;
    const QString query = QStringLiteral("client_id=") + enc(appId) +
                          QStringLiteral("&redirect_uri=") + enc(redirectUrl.toString(QUrl::FullyEncoded)) +
                          QStringLiteral("&display=page&scope=") + enc(scope) +
                          QStringLiteral("&response_type=token&v=") + enc(apiVersion);
    // The query is joined by hand with each value encoded on its own, so a "&" or "=" inside a
    // value cannot split into extra items.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

} // namespace korvex
