// The player's HTTP requests: one access manager per thread (a manager serves only the thread
// it lives on) and requests that name the player and give up a transfer that stalls.
#pragma once
#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;

namespace korvex {

class ServiceConfig;

// The calling thread's manager, created on first use with the system's proxy settings. The
// UI thread's manager belongs to the application object; a worker's ends with its thread.
QNetworkAccessManager& networkAccess();

// A GET request for `url` sent as the player, with redirects followed only to addresses
// at least as safe, and abandoned when nothing arrives for `transferTimeoutMs`.
QNetworkRequest webRequest(const QUrl& url, int transferTimeoutMs);

// True for http and https addresses with a host: the only ones the player fetches. Other
// schemes (file:, qrc:, data:) would read local or built-in files instead.
bool isWebUrl(const QUrl& url);

// Adds the certificate authorities of a PEM file to those every TLS connection of the process
// trusts besides the system's (the default TLS configuration, which the access managers and
// QSslCertificate::verify use). Checks stay on: a server must still present a chain that
// leads to a trusted authority and names its host. Returns how many were added.
int trustAuthorities(const QString& pemFile);
// The file of "[Network] CaCertificates" (relative names under the program folder).
int trustConfiguredAuthorities(const ServiceConfig& config);

} // namespace korvex
