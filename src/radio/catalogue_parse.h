// Reading the answers of the vendor's radio catalogue: the index of categories and the
// category files. The service is outside input: names from it become one path segment of the
// next request and nothing else, and lines that are not what the format says are skipped.
#pragma once
#include "radio/radio_line.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvex {

struct CatalogueCategory {
    QString caption; // shown in the category view
    QString file;    // the category's file name on the service
    bool operator==(const CatalogueCategory&) const = default;
};

// A category file name the player will request: not empty, not "." or "..", no "/" or "\",
// no control characters. Anything else could walk out of "/radio/" on the service.
bool isCatalogueFileName(const QString& file);

// The categories of an index answer, in order. A line is caption "|" file name; lines with an
// unusable file name (none, empty, or failing isCatalogueFileName) or a caption holding
// control characters are skipped. `complete` false (a transfer that broke off) drops the
// last line, which may be cut short.
QList<CatalogueCategory> parseCatalogueIndex(const QByteArray& body, bool complete = true);

// The station lines of a category answer, in order: radio list lines whose address is a
// network stream address (http, https, mms, mmsh, rtsp, rtmp); other lines are skipped, so a
// garbled answer gives no stations instead of rows that cannot play. `complete` as above.
QStringList parseCatalogueCategory(const QByteArray& body, bool complete = true);

// The service path of a category: "/radio/" + the file name percent-encoded as one segment.
QString catalogueCategoryPath(const QString& file);

} // namespace korvex
