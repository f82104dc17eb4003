// What the update modes read: "update.ini" beside the executable (line 0 the package address,
// line 1 the automatic-check switch) and the [Update] section of the service configuration
// (the public key packages must be signed with, extra certificate authorities to trust, the
// network timeout).
#pragma once
#include "core/positional_list.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace korvex {

class UpdateSettings {
public:
    // The release key built into the program; configuration may name another.
    static QString builtInPublicKey();

    // From the program folder's "update.ini" and "zunosys/services.ini".
    static UpdateSettings load();
    UpdateSettings() = default;

    // Line 0 as an address. Written without a scheme it is taken as https; anything but an
    // https address with a host gives an invalid address (plain http is never fetched).
    QUrl packageUrl() const;
    // The detached signature beside the package: its address with ".sig" appended.
    QUrl signatureUrl() const;
    // Line 1 is "1": the check at start is switched off.
    bool checkSwitchedOff() const { return updateIni_.value(1) == u"1"; }
    // Answering "keep checking" writes "0" to line 1. False when the file cannot be written.
    bool keepCheckingAtStart(QString* error = nullptr);

    QByteArray publicKey() const { return publicKey_; } // empty when the setting is unusable
    int timeoutMs() const { return timeoutMs_; }
    // The largest package fetched ("MaxPackageMB", 512 by default): a server sending more, or
    // sending without end, is cut off there.
    qint64 maxPackageBytes() const { return maxPackageBytes_; }
    // Peer verification on; the system's authorities plus those of the configured file.
    QSslConfiguration sslConfiguration() const;

private:
    PositionalList updateIni_;
    QString updateIniPath_;
    QByteArray publicKey_;
    QString caFile_;
    int timeoutMs_ = 30000;
    qint64 maxPackageBytes_ = 512LL * 1024 * 1024;
};

} // namespace korvex
