/*
 * Answers each lookup from the loaded ini file first and from a built-in table of addresses and
 * limits second. A missing or unreadable file leaves the ini empty, so every lookup falls back to
 * the table. A web address that fails isWebUrl is also replaced by the table's entry, and the
 * timeout is held to a floor of 100 ms.
 */
#include "online/service_config.h"

#include "core/program_folder.h"
#include "online/log.h"
#include "online/network_access.h"

namespace korvex {

namespace {

struct Default {
    const char* section;
    const char* key;
    const char* value;
};

// Kept in step with the shipped data/zunosys/services.ini.
constexpr Default kDefaults[] = {
    {"Vendor", "BaseUrl", "https://service.korvex-player.net"},
    {"Radio", "ShoutcastHome", "https://directory.shoutcast.com/"},
    {"Radio", "InternetRadioHome", "https://www.internet-radio.com/"},
    {"Hub", "YouTube", "https://www.youtube.com"},
    {"Hub", "GooglePlay", "https://play.google.com"},
    {"Hub", "Twitter", "https://twitter.com"},
    {"Network", "TransferTimeoutMs", "30000"},
    {"Lyrics", "AzSearch", "https://search.azlyrics.com/search.php"},
    {"Lyrics", "LwSearch", "https://lyricsworld.ru/search/"},
    {"VK", "AuthorizeUrl", "https://oauth.vk.com/authorize"},
    {"VK", "RedirectUrl", "https://oauth.vk.com/blank.html"},
    {"VK", "ApiBase", "https://api.vk.com/method"},
    {"VK", "ApiVersion", "5.53"},
    {"VK", "WebHome", "https://vk.com/"},
    {"LastFm", "ApiBase", "https://ws.audioscrobbler.com/2.0/"},
    {"LastFm", "WebBase", "https://www.last.fm"},
    {"ListenBrainz", "ApiBase", "https://api.listenbrainz.org/"},
};

// A linear search that ignores case on both names, so "vk" and "apiversion" find the VK ApiVersion
// row. An unknown pair gives an empty string, which callers treat as having no default.
QString builtIn(const QString& section, const QString& key) {
    for (const Default& d : kDefaults)
        if (section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.value);
    return {};
}

} // namespace

ServiceConfig::ServiceConfig() = default;

QString ServiceConfig::defaultPath() {
    return ProgramFolder::file(QStringLiteral("zunosys/services.ini"));
}

ServiceConfig ServiceConfig::load() {
    return fromFile(defaultPath());
}

ServiceConfig ServiceConfig::fromFile(const QString& path) {
    ServiceConfig config;
    if (!config.ini_.load(path))
        qCInfo(lcOnline) << "no service configuration at" << path << "- using built-in addresses";
    return config;
}

// An empty value in the file counts as missing, so a line such as "ApiVersion=" still yields the
// built-in entry.
QString ServiceConfig::value(const QString& section, const QString& key, const QString& def) const {
    const QString v = ini_.value(section, key);
    if (!v.isEmpty())
        return v;
    const QString d = builtIn(section, key);
    return d.isEmpty() ? def : d;
}

void ServiceConfig::setValue(const QString& section, const QString& key, const QString& value) {
    ini_.setValue(section, key, value);
}

QUrl ServiceConfig::webAddress(const QString& section, const QString& key) const {
    // Parsed strictly, so a malformed address fails the check below instead of being repaired.
    const QUrl url(value(section, key), QUrl::StrictMode);
    if (isWebUrl(url))
        return url;
    qCWarning(lcOnline) << "ignoring address" << value(section, key) << "for" << section << key;
    // A key with no built-in entry yields an empty QUrl here.
    return QUrl(builtIn(section, key));
}

QUrl ServiceConfig::vendorBase() const {
    return webAddress(QStringLiteral("Vendor"), QStringLiteral("BaseUrl"));
}

QUrl ServiceConfig::vendorUrl(const QString& path) const {
    QUrl url = vendorBase();
    // Trailing slashes of the base path are stripped and exactly one slash is put before `path`:
    // base path "/api/" with path "x" gives "/api/x", and path "/x" gives the same.
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString tail = path.startsWith(u'/') ? path : u'/' + path;
    // The base path was taken fully encoded, and `path` arrives already percent-encoded by the
    // caller, so the joined text is set without being encoded again.
    url.setPath(base + tail, QUrl::TolerantMode);
    return url;
}

int ServiceConfig::transferTimeoutMs() const {
    bool ok = false;
    const int ms = value(QStringLiteral("Network"), QStringLiteral("TransferTimeoutMs")).toInt(&ok);
    // A value that is not a whole number falls back to the built-in table's entry.
    if (!ok)
        return builtIn(QStringLiteral("Network"), QStringLiteral("TransferTimeoutMs")).toInt();
    // Numbers below 100, zero and negatives included, are raised to 100.
    return qMax(ms, 100);
}

} // namespace korvex
