// Where Last.fm and ListenBrainz are and who the player is to them: "[LastFm]" and
// "[ListenBrainz]" of "zunosys/services.ini" over built-in defaults (the public services).
// Tests point the addresses at a local server.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace korvex {

class ServiceConfig;

struct LastFmConfig {
    QUrl apiBase;      // every call: apiBase?method=…&api_key=…
    QString apiKey;    // 32 hex digits; anything else: Last.fm is not set up
    QString apiSecret; // signs authenticated calls (scrobbling); empty: no signed calls
    QUrl webBase;      // the site: artist pages, the desktop authorisation page
    int transferTimeoutMs = 30000;

    static LastFmConfig from(const ServiceConfig& config);
    bool isSetUp() const;
    bool canSign() const { return isSetUp() && !apiSecret.isEmpty(); }

    // A call's address: method, the parameters in their order, api_key; each value
    // percent-encoded on its own.
    QUrl methodUrl(const QString& method, const QList<QPair<QString, QString>>& params = {}) const;
    // api_sig of a signed call: md5 of the parameters sorted by name, each name followed by
    // its value, then the secret ("format" and "callback" are not signed).
    QString signature(const QList<QPair<QString, QString>>& params) const;
    // An address on the site: `path` gets each segment percent-encoded by the caller.
    QUrl webUrl(const QString& path) const;
};

struct ListenBrainzConfig {
    QUrl apiBase; // submit-listens and validate-token go below it
    int transferTimeoutMs = 30000;

    static ListenBrainzConfig from(const ServiceConfig& config);
    QUrl url(const QString& path) const;
};

} // namespace korvex
