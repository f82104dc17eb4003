// The player's one embedded-browser profile: cookies and storage in the program folder's
// "cache/web" (kept between runs, so a site remembers its sign-in), the HTTP cache in memory.
// Certificate errors are accepted only for chains that verify against the authorities the
// player trusts (the system's and "[Network] CaCertificates"): checks are never switched off.
#pragma once
#include <QString>

class QWebEngineProfile;
class QWebEngineCertificateError;

namespace korvex {

QWebEngineProfile* webProfile();
// Deletes the profile's cookies (signing out of the sites).
void clearWebCookies();
// Accepts `error` when its chain verifies against the trusted authorities, else rejects it.
void judgeCertificate(const QWebEngineCertificateError& error);
// True for the schemes a page of the player may navigate to (http and https).
bool isNavigableScheme(const QString& scheme);

} // namespace korvex
