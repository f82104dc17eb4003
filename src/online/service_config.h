// The addresses of the online services and the network limits, read from
// "zunosys/services.ini". Every key has a built-in default, so a missing or partial file
// still gives a working configuration; tests point the addresses at local servers.
#pragma once
#include "core/ini_file.h"

#include <QString>
#include <QUrl>

namespace korvex {

class ServiceConfig {
public:
    // Built-in defaults only.
    ServiceConfig();
    // The program folder's "zunosys/services.ini" over the defaults.
    static ServiceConfig load();
    // Any file over the defaults; an unreadable file gives the defaults.
    static ServiceConfig fromFile(const QString& path);
    static QString defaultPath();

    // A value by section and key (case-insensitive), the built-in default when the file lacks
    // it or leaves it empty, and `def` when neither knows it.
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    // An http or https address from the configuration; anything else (a typo, "file:") falls
    // back to the built-in address so that configuration cannot turn a request into a local
    // file read.
    QUrl webAddress(const QString& section, const QString& key) const;

    // The vendor service's base address, and an address on it: `path` is appended to the
    // base's path as given (callers percent-encode the values they put into it).
    QUrl vendorBase() const;
    QUrl vendorUrl(const QString& path) const;

    // Milliseconds a request may receive nothing before it is given up (at least 100).
    int transferTimeoutMs() const;

private:
    IniFile ini_;
};

} // namespace korvex
