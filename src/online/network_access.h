// The player's HTTP requests: one access manager per thread (a manager serves only the thread
// it lives on) and requests that name the player and give up a transfer that stalls.
#pragma once
#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;

namespace korvex {

// The calling thread's manager, created on first use with the system's proxy settings. The
// UI thread's manager belongs to the application object; a worker's ends with its thread.
QNetworkAccessManager& networkAccess();

// A GET request for `url` sent as the player, with redirects followed only to addresses
// at least as safe, and abandoned when nothing arrives for `transferTimeoutMs`.
QNetworkRequest webRequest(const QUrl& url, int transferTimeoutMs);

// True for http and https addresses with a host: the only ones the player fetches. Other
// schemes (file:, qrc:, data:) would read local or built-in files instead.
bool isWebUrl(const QUrl& url);

} // namespace korvex
