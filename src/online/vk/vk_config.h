// Where the VK services are and who the player is to them: "[VK]" of "zunosys/services.ini"
// over built-in defaults (the public service). Tests point the addresses at a local server.
#pragma once
#include <QString>
#include <QUrl>

namespace korvex {

class ServiceConfig;

struct VkConfig {
    QString appId;      // the application id; empty: VK is not set up (the page says so)
    QUrl authorizeUrl;  // the OAuth authorisation page
    QUrl redirectUrl;   // where the authorisation ends, its fragment carrying the token
    QUrl apiBase;       // method calls go to apiBase + "/" + method
    QString apiVersion; // "v" of every call
    QUrl webHome;       // VK's own web site (a video on it plays from its page)
    QString scope = QStringLiteral("audio,video,status,offline");
    int transferTimeoutMs = 30000;

    static VkConfig from(const ServiceConfig& config);
    bool isSetUp() const { return !appId.isEmpty() && apiBase.isValid() && authorizeUrl.isValid(); }

    // The address of a method call (no query).
    QUrl methodUrl(const QString& method) const;
    // The authorisation address: response_type=token, client_id, redirect_uri, scope, display
    // and v, each value percent-encoded on its own.
    QUrl signInUrl() const;
};

} // namespace korvex
